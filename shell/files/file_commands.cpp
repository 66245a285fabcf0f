/*
 * Decides when a file manager command runs and whether the marked entries suit it, then hands it
 * to the routine that does the work. A command started with entries marked runs at once; otherwise
 * its code is kept in the shared `pendingCommand` until F10 brings it to CarryOutPendingCommand.
 * Both ways end in RunFileCommand, which can also be called directly for commands that need no
 * selection.
 */
#include "shell/files/file_commands.h"

#include "shell/files/file_list.h"
#include "shell/files/file_manager.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"

namespace korvane {
namespace {

void ShowError(const char* text) {
  TwoLineBox(text, "", kErrorTitle, kAllowEsc);
}

// Relies on the order of the enum: codes 1 to 5 are the file commands. The mixed commands 10 and
// 11 fall in neither this group nor the directory one, so no kind check refuses them.
bool IsFileCommand(int16_t code) {
  return code >= kCopyFiles && code <= kViewFiles;
}
bool IsDirectoryCommand(int16_t code) {
  return code == kDeleteDirectories || code == kRenameDirectories;
}

}  // namespace

const char* PendingPrompt(int16_t code) {
  switch (code) {
    case kCopyFiles:
      return "Select files to copy, then press F10.";
    case kMoveFiles:
      return "Select files to move, then press F10.";
    case kDeleteFiles:
      return "Select files to delete, then press F10.";
    case kRenameFiles:
      return "Select files to rename, then press F10.";
    case kViewFiles:
      return "Select files to view, then press F10.";
    case kDeleteDirectories:
      return "Select directories to delete, then press F10.";
    case kRenameDirectories:
      return "Select directories to rename, then press F10.";
    case kDeleteSelected:
      return "Select files or directories to delete, then press F10.";
    case kRenameSelected:
      return "Select files or directories to rename, then press F10.";
    default:
      return "";
  }
}

void StartFileCommand(int16_t code) {
  FileManagerState& state = TheFileManager();
  Menu* list = state.activeList;
  if (list == nullptr) return;
  if (SelectionCount(list) > 0) {
    // Cleared before the command runs, because RunList sends F10 to a waiting command ahead of the
    // list's own action.
    state.pendingCommand = kNoCommand;
    RunFileCommand(code);
    return;
  }
  // Replaces a command that was already waiting.
  state.pendingCommand = code;
  ShowStatusLine(PendingPrompt(code));
}

void CarryOutPendingCommand() {
  FileManagerState& state = TheFileManager();
  const int16_t code = state.pendingCommand;
  if (SelectionCount(state.activeList) == 0) {
    if (IsFileCommand(code)) {
      ShowError("You must select some files first.");
    } else if (IsDirectoryCommand(code)) {
      ShowError("You must select some directories first.");
    } else {
      ShowError("You must select some files or directories first.");
    }
    // The command stays pending, so the user can mark entries and press F10 again.
    return;
  }
  state.pendingCommand = kNoCommand;
  ShowStatusLine("");
  RunFileCommand(code);
}

void RunFileCommand(int16_t code) {
  FileManagerState& state = TheFileManager();
  Menu* list = state.activeList;
  const bool selected = SelectionCount(list) > 0;
  // SelectedKind answers files when nothing is marked, so the count is tested too; without it,
  // kMakeDirectory with no marks would be refused.
  const bool directoriesSelected = selected && SelectedKind(list) == kDirectoriesSelected;
  const bool filesSelected = selected && SelectedKind(list) == kFilesSelected;
  if ((code == kMakeDirectory || IsDirectoryCommand(code)) && filesSelected) {
    ShowError("You can't do a directory operation with files selected.");
    return;
  }
  if (IsFileCommand(code) && directoriesSelected) {
    ShowError("You can't do a file operation with directories selected.");
    return;
  }
  switch (code) {
    case kCopyFiles:
    case kMoveFiles:
      CopyOrMoveFiles(code == kMoveFiles);
      break;
    case kDeleteFiles:
    case kDeleteDirectories:
      DeleteEntries(code == kDeleteDirectories);
      break;
    case kRenameFiles:
    case kRenameDirectories:
      RenameEntries(code == kRenameDirectories);
      break;
    case kViewFiles:
      ViewSelectedFiles();
      break;
    case kMakeDirectory:
      MakeADirectory();
      break;
    case kChangeDirectory:
      ChangeTheCurrentDirectory();
      break;
    case kDeleteSelected:
      // The marks decide the kind here: marked directories pass true, while marked files or no
      // marks pass false.
      DeleteEntries(directoriesSelected);
      break;
    case kRenameSelected:
      RenameEntries(directoriesSelected);
      break;
    default:
      break;
  }
}

}  // namespace korvane
