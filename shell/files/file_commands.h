#pragma once

#include <cstdint>

#include "shell/menus/menu_records.h"

namespace korvane {

// The commands of the file manager's menus, by code.
enum FileCommand : int16_t {
  kNoCommand = 0,
  kCopyFiles = 1,
  kMoveFiles = 2,
  kDeleteFiles = 3,
  kRenameFiles = 4,
  kViewFiles = 5,
  kMakeDirectory = 6,
  kDeleteDirectories = 7,
  kRenameDirectories = 8,
  kChangeDirectory = 9,
  kDeleteSelected = 10,
  kRenameSelected = 11,
  kChooserCancelled = -1,
};

// Where a selection command came from, which decides what it refuses.
enum class SelectFrom { kKey, kFileMenu, kDirectoryMenu };

// Flips the mark of the highlighted entry of `list` (refusing what the
// rules refuse, with their messages) and keeps the total; `moveOn` then
// moves the highlight to the next entry.
void ToggleSelection(Menu* list, SelectFrom from, bool moveOn);
void SelectAllFiles(Menu* list);
void SelectAllDirectories(Menu* list);
void UnselectAll(Menu* list, SelectFrom from);

// Adds (or with a negative sign subtracts) a file's size to the total.
void AddToTotal(int32_t size);
void ResetTotal();

// Starts a command that needs a selection: at once when entries are
// selected, else it waits for F10 with its prompt on the status line.
void StartFileCommand(int16_t code);
// F10: runs the waiting command when entries are selected.
void CarryOutPendingCommand();
// Runs a command now, with the checks of the selection's kind.
void RunFileCommand(int16_t code);
// The prompt of a waiting command ("" for none).
[[nodiscard]] const char* PendingPrompt(int16_t code);

// The commands themselves.
int CopyOrMoveFiles(bool move);
int DeleteEntries(bool directories);
int RenameEntries(bool directories);
int ViewSelectedFiles();
int MakeADirectory();
int ChangeTheCurrentDirectory();

// Hides or shows the directories of the file list; sets a sort order.
void HideTheDirectories();
void ShowTheDirectories();
void ChangeSortOrder(int16_t order);

}  // namespace korvane
