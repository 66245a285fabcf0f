/*
 * Marks and unmarks entries, keeps the total size of the selected files, and applies the display
 * options for directories and sort order. A selection holds either files or directories, a rule
 * tested before marks are set. The marks live in the entries themselves, so relinking a chain
 * preserves them while reading it afresh loses them. The total belongs to the file list alone and
 * is stored as the text the panel shows. Option changes are saved through SaveDisplayOptions and
 * end with the cursor on the first entry.
 */
#include <cstring>

#include "shell/config/config.h"
#include "shell/files/file_commands.h"
#include "shell/files/file_list.h"
#include "shell/files/file_manager.h"
#include "shell/menus/config_menus.h"
#include "shell/services/bounded_text.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"
#include "shell/ui/format_text.h"

namespace korvane {
namespace {

// Nine characters, the same width that AddToTotal prints.
constexpr char kZeroTotal[] = "        0";
constexpr char kBothKinds[] = "You can't select both files and directories.";
constexpr char kIsDirectory[] = "This is a directory, not a file.";
constexpr char kIsFile[] = "This is a file, not a directory.";

void ShowError(const char* text) {
  TwoLineBox(text, "", kErrorTitle, kAllowEsc);
}

bool IsFileList(const Menu* list) {
  return list == &TheFileManager().fileList;
}

}  // namespace

void ResetTotal() {
  Bounded(TheFileManager().totalSelected).Copy(kZeroTotal);
}

// The total exists only as text, so it is read back, changed and printed again: "     1200" plus
// 300 gives "     1500". A negative size subtracts, and a result below zero becomes 0.
void AddToTotal(int32_t size) {
  char* total = TheFileManager().totalSelected;
  const char* p = total;
  while (*p == ' ') ++p;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + (*p - '0');
  value += size;
  if (value < 0) value = 0;
  FormatText(std::span<char>(total, 10), "%9ld", FitDigits(static_cast<uint64_t>(value), 9));
}

// A refused entry returns before the cursor moves, so `moveOn` has an effect only after a change
// of mark.
void ToggleSelection(Menu* list, SelectFrom from, bool moveOn) {
  FileManagerState& state = TheFileManager();
  DirEntry* entry = CurrentEntry(list);
  if (entry == nullptr || IsParentLine(entry->text)) return;
  const bool directory = IsDirectoryLine(entry->text);
  if (from == SelectFrom::kFileMenu && directory) return ShowError(kIsDirectory);
  if (from == SelectFrom::kDirectoryMenu && !directory) return ShowError(kIsFile);
  const int16_t pending = state.pendingCommand;
  // The range test relies on the file commands from kCopyFiles to kViewFiles having consecutive
  // values.
  if (pending >= kCopyFiles && pending <= kViewFiles && directory) return ShowError(kIsDirectory);
  if ((pending == kDeleteDirectories || pending == kRenameDirectories) && !directory)
    return ShowError(kIsFile);
  const uint16_t kind = directory ? kDirectoriesSelected : kFilesSelected;
  // The count is tested first because SelectedKind answers files for an empty selection; without
  // it the first directory could not be marked.
  if (SelectionCount(list) > 0 && kind != SelectedKind(list)) return ShowError(kBothKinds);
  const bool marking = entry->item.selectionMark == 0;
  entry->item.selectionMark = marking ? TheShellConfig().selectionMarker : 0;
  if (IsFileList(list) && !directory) {
    const int32_t size = static_cast<int32_t>(EntrySize(entry->text));
    AddToTotal(marking ? size : -size);
  }
  if (moveOn && entry->item.next != nullptr) ++list->cursorIndex;
}

void SelectAllFiles(Menu* list) {
  if (SelectionCount(list) > 0 && SelectedKind(list) == kDirectoriesSelected)
    return ShowError(kBothKinds);
  // Files marked earlier are met again in the loop, so the total restarts from zero; otherwise a
  // marked file of 500 bytes would count as 1000.
  ResetTotal();
  for (MenuItem* item = list->firstItem; item != nullptr; item = item->next) {
    if (IsDirectoryLine(item->name)) continue;
    item->selectionMark = TheShellConfig().selectionMarker;
    AddToTotal(static_cast<int32_t>(EntrySize(item->name)));
  }
}

void SelectAllDirectories(Menu* list) {
  if (SelectionCount(list) > 0 && SelectedKind(list) == kFilesSelected)
    return ShowError(kBothKinds);
  // No file can be marked at this point, so the file list's total is zero.
  if (IsFileList(list)) ResetTotal();
  for (MenuItem* item = list->firstItem; item != nullptr; item = item->next) {
    if (IsDirectoryLine(item->name) && !IsParentLine(item->name))
      item->selectionMark = TheShellConfig().selectionMarker;
  }
}

void UnselectAll(Menu* list, SelectFrom from) {
  // A menu clears only its own kind of selection; a call with SelectFrom::kKey clears either kind.
  if (SelectionCount(list) > 0) {
    if (from == SelectFrom::kDirectoryMenu && SelectedKind(list) == kFilesSelected) return;
    if (from == SelectFrom::kFileMenu && SelectedKind(list) == kDirectoriesSelected) return;
  }
  if (IsFileList(list)) ResetTotal();
  for (MenuItem* item = list->firstItem; item != nullptr; item = item->next)
    item->selectionMark = 0;
}

void HideTheDirectories() {
  FileManagerState& state = TheFileManager();
  Menu* list = &state.fileList;
  if (TheShellConfig().directoriesHidden != 0) return;
  // Only selected directories would be lost by hiding, so marked files raise no question and keep
  // their marks.
  if (SelectionCount(list) > 0 && SelectedKind(list) == kDirectoriesSelected &&
      !ConfirmDropSelection(list))
    return;
  if (SelectedKind(list) == kDirectoriesSelected) UnselectAll(list, SelectFrom::kKey);
  TheShellConfig().directoriesHidden = 1;
  SaveDisplayOptions();
  for (MenuItem* item = list->firstItem; item != nullptr; item = item->next) {
    // The entry's number serves as the removal mark until RemoveMarkedEntries numbers the
    // remaining ones again.
    if (IsDirectoryLine(item->name)) item->number = kRemovedMark;
  }
  RemoveMarkedEntries(list);
  list->cursorIndex = 0;
  list->topItem = list->firstItem;
}

void ShowTheDirectories() {
  FileManagerState& state = TheFileManager();
  if (TheShellConfig().directoriesHidden == 0) return;
  TheShellConfig().directoriesHidden = 0;
  SaveDisplayOptions();
  // The directories are read into a temporary list, so the files already shown keep their marks
  // and their total.
  Menu directories{};
  // Lending the directory list's buffers avoids a second allocation. If there were none yet, those
  // made by the read are handed over afterwards, since the temporary record is about to vanish.
  directories.title = state.directoryList.title;
  directories.blankRowText = state.directoryList.blankRowText;
  ReadDirectory(&directories, ListContents::kDirectoriesOnly);
  if (state.directoryList.title == nullptr) state.directoryList.title = directories.title;
  if (state.directoryList.blankRowText == nullptr)
    state.directoryList.blankRowText = directories.blankRowText;
  Menu* list = &state.fileList;
  if (directories.firstItem != nullptr) {
    MenuItem* last = directories.firstItem;
    for (MenuItem* item = last; item != nullptr; item = item->next) {
      // The entries still name the temporary list as owner, which ends with this function.
      item->owner = list;
      last = item;
    }
    // The last directory is tied to the old head, which puts the directories in front of the
    // files.
    last->next = list->firstItem;
    if (list->firstItem != nullptr) list->firstItem->previous = last;
    list->firstItem = directories.firstItem;
  }
  RecountEntries(list);
  list->cursorIndex = 0;
  list->topItem = list->firstItem;
}

void ChangeSortOrder(int16_t order) {
  FileManagerState& state = TheFileManager();
  Menu* list = state.activeList != nullptr ? state.activeList : &state.fileList;
  if (order == kDontSort) {
    // The entries do not record the order DOS gave them, so returning to it takes a new read,
    // which loses the marks. If the user declines, nothing has changed yet.
    if (SelectionCount(list) > 0 && !ConfirmDropSelection(list)) return;
    // The order is set before the read, because ReadDirectory sorts by the configured order at its
    // end.
    TheShellConfig().sortOrder = order;
    FreeEntries(list);
    ResetTotal();
    ReadDirectory(list, list == &state.directoryList ? ListContents::kDirectoriesOnly
                                                     : ListContents::kFilesAndDirectories);
  } else {
    TheShellConfig().sortOrder = order;
    // Sorting only relinks the entries, so the selection and its total survive.
    SortList(list);
  }
  SaveDisplayOptions();
  list->cursorIndex = 0;
  list->topItem = list->firstItem;
}

}  // namespace korvane
