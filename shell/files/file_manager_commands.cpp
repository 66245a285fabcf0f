#include "shell/files/file_manager_commands.h"

#include "shell/config/config.h"
#include "shell/files/file_commands.h"
#include "shell/files/file_list.h"
#include "shell/files/file_manager.h"

namespace korvane {
namespace {

// What every command answers: done, and the list draws its screen again.
constexpr int kDone = 2;
// The argument with which a hot key starts a command.
constexpr int kFromHotKey = 2;

Menu* ActiveList() {
  FileManagerState& state = TheFileManager();
  return state.activeList != nullptr ? state.activeList : &state.fileList;
}

// Delete and Rename by hot key: the selection's kind when there is one;
// otherwise directories in the directory list, and a command waiting for
// F10 in the file list.
int ByKey(int16_t code, int16_t directoryCode) {
  FileManagerState& state = TheFileManager();
  Menu* list = ActiveList();
  if (SelectionCount(list) > 0) {
    RunFileCommand(code);
  } else if (list == &state.directoryList) {
    StartFileCommand(directoryCode);
  } else {
    StartFileCommand(code);
  }
  return kDone;
}

int Start(int16_t code) {
  StartFileCommand(code);
  return kDone;
}

int Sort(int16_t order) {
  ChangeSortOrder(order);
  return kDone;
}

}  // namespace

int UseFileManager(int) {
  OpenFileManager("*.*", false);
  return 1;
}

int SelectThisFile(int) {
  ToggleSelection(ActiveList(), SelectFrom::kFileMenu, false);
  return kDone;
}
int SelectAllFiles(int) {
  korvane::SelectAllFiles(ActiveList());
  return kDone;
}
int UnselectAllFiles(int) {
  UnselectAll(ActiveList(), SelectFrom::kFileMenu);
  return kDone;
}
int CopyFiles(int) {
  return Start(kCopyFiles);
}
int MoveFiles(int) {
  return Start(kMoveFiles);
}
int DeleteFiles(int argument) {
  if (argument == kFromHotKey) return ByKey(kDeleteSelected, kDeleteDirectories);
  return Start(kDeleteFiles);
}
int RenameFiles(int argument) {
  if (argument == kFromHotKey) return ByKey(kRenameSelected, kRenameDirectories);
  return Start(kRenameFiles);
}
int ViewFiles(int) {
  return Start(kViewFiles);
}

int SelectThisDirectory(int) {
  ToggleSelection(ActiveList(), SelectFrom::kDirectoryMenu, false);
  return kDone;
}
int SelectAllDirectories(int) {
  korvane::SelectAllDirectories(ActiveList());
  return kDone;
}
int UnselectAllDirectories(int) {
  UnselectAll(ActiveList(), SelectFrom::kDirectoryMenu);
  return kDone;
}
int MakeDirectory(int) {
  RunFileCommand(kMakeDirectory);
  return kDone;
}
int DeleteDirectories(int argument) {
  if (argument == kFromHotKey) return ByKey(kDeleteSelected, kDeleteDirectories);
  return Start(kDeleteDirectories);
}
int RenameDirectories(int argument) {
  if (argument == kFromHotKey) return ByKey(kRenameSelected, kRenameDirectories);
  return Start(kRenameDirectories);
}
int ChangeCurrentDirectory(int) {
  RunFileCommand(kChangeDirectory);
  return kDone;
}

// Its hot key Alt-H is also that of "Show directories": by key it flips
// the setting.
int HideDirectories(int argument) {
  if (argument == kFromHotKey && TheShellConfig().directoriesHidden != 0) {
    ShowTheDirectories();
  } else {
    HideTheDirectories();
  }
  return kDone;
}
int ShowDirectories(int) {
  ShowTheDirectories();
  return kDone;
}
int SortByName(int) {
  return Sort(kSortByName);
}
int SortByExtension(int) {
  return Sort(kSortByExtension);
}
int SortByDateTime(int) {
  return Sort(kSortByDateTime);
}
int SortBySize(int) {
  return Sort(kSortBySize);
}
int DontSort(int) {
  return Sort(kDontSort);
}

}  // namespace korvane
