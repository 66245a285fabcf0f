/*
 * Deletes or renames the selected entries of the active list, and keeps the lists on the screen in
 * step with the disk. Both commands walk the list and act on entries with a selection mark; a
 * rename asks for a name until CheckNewName accepts it or gives the entry up, then goes through
 * MoveOneFileByRename. When the directory list and the file list show one directory, the change is
 * repeated on the entry of the same name in the file list. Deleted entries are first marked
 * through their `number` and unlinked after the walk.
 */
#include <cstring>

#include "shell/files/copy_move.h"
#include "shell/files/drive_status.h"
#include "shell/files/file_commands.h"
#include "shell/files/file_list.h"
#include "shell/files/file_manager.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/file_name_check.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"
#include "shell/ui/format_text.h"

namespace korvane {
namespace {

// The answer of DeleteEntries when the question is not confirmed; a run that was started returns
// 1, even if entries were skipped.
constexpr KeyCode kCancelled = 27;
constexpr int kPathBuffer = 2 * kJoinedPathSize;

// Whether the directory list and the file list show the same directory (a
// change to a directory in one is then made in the other as well).
bool SameDirectory(const Menu* list) {
  // True only for the directory list, so a change made in the file list is not carried the other
  // way. The null tests cover a list that has no title yet.
  const FileManagerState& state = TheFileManager();
  return list == &state.directoryList && state.fileList.title != nullptr &&
         state.directoryList.title != nullptr &&
         std::strcmp(state.fileList.title, state.directoryList.title) == 0;
}

// The entry of `list` named `name`, or null.
MenuItem* EntryNamed(Menu* list, const char* name) {
  // Names are compared exactly, capitals included, after being taken back out of the entry lines.
  for (MenuItem* item = list->firstItem; item != nullptr; item = item->next) {
    char entryName[13];
    EntryName(item->name, entryName);
    if (std::strcmp(entryName, name) == 0) return item;
  }
  return nullptr;
}

// The boxes of a refused new name: F10 skips the entry (true), Esc asks
// for the name again (false).
bool Refused(const char* first, const char* second) {
  return TwoLineBox(first, second, kErrorTitle, kAllowF10 | kAllowEsc) == key::kF10;
}

// How a new name typed for `oldName` turns out: 1 rename, 0 ask again, -1
// skip this entry.
int CheckNewName(char* name, const char* oldName, bool directories) {
  // Blanks go first, then one final dot, then letters are raised: "abc. " becomes "ABC". A name
  // that ends up empty skips the entry without a box. The edits are made in the caller's buffer,
  // so the form shows the cleaned name when it asks again.
  size_t length = std::strlen(name);
  while (length > 0 && name[length - 1] == ' ') name[--length] = '\0';
  if (length > 0 && name[length - 1] == '.') name[--length] = '\0';
  if (length == 0) return -1;
  for (char* p = name; *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
  }
  const char* valid =
      directories ? "You must enter a valid directory name." : "You must enter a valid filename.";
  if (std::strchr(name, '\\') != nullptr)
    return Refused(valid, "Backslashes (\\) are not allowed for this feature.") ? -1 : 0;
  if (!CheckFileName(name, Wildcards::kRefused)) return Refused(valid, "") ? -1 : 0;
  if (std::strcmp(name, oldName) == 0)
    return Refused("The new name can't be the same as the old name.", "") ? -1 : 0;
  uint8_t area[kFindAreaSize];
  const int found = FindFirstEntry(name, directories ? 0x37 : 0x10, area);
  // FindFirstEntry has already shown the error, so the name is simply asked for again.
  if (found < 0) return 0;
  if (found == 0) {
    char text[40];
    Bounded(text).CopyCut(name);
    Bounded(text).AppendCut(" already exists.");
    return Refused(text, "") ? -1 : 0;
  }
  return 1;
}

}  // namespace

int DeleteEntries(bool directories) {
  FileManagerState& state = TheFileManager();
  Menu* list = state.activeList;
  const int count = SelectionCount(list);
  const char* ending = directories ? (count == 1 ? " directory." : " directories.")
                                   : (count == 1 ? " file" : " files");
  char question[64];
  FormatText(question, "You are about to delete %d%s", count, ending);
  if (TwoLineBox(question, "", kCautionTitle, kAllowEsc | kAllowEnter) != key::kEnter)
    return kCancelled;
  // Taken once before the loop, as deleting entries changes neither title.
  const bool alike = SameDirectory(list);
  for (MenuItem* item = list->firstItem; item != nullptr; item = item->next) {
    if (item->selectionMark == 0) continue;
    char name[13];
    EntryName(item->name, name);
    char path[kPathBuffer];
    JoinPath(list->title, name, path);
    char status[kPathBuffer + 16];
    Bounded(status).Copy("Deleting ");
    Bounded(status).AppendCut(path);
    ShowStatusLine(status);
    const bool done = directories ? DosRemoveDir(path) : DosDelete(path);
    if (!done) {
      // A skipped entry keeps its selection mark and stays in the list.
      const int answer =
          directories ? ReportFileErrorOrSkip(path, "") : ReportFileErrorOrSkip(list->title, name);
      // Leaves the loop but not the function: entries deleted before the cancel must still be
      // taken off the lists.
      if (answer == kFileCancel) break;
      continue;
    }
    item->selectionMark = 0;
    // The total covers the selected files of the file list, so a deleted one is subtracted. The
    // size is read back from the entry line, which must still be intact here.
    if (!directories && list == &state.fileList)
      AddToTotal(-static_cast<int32_t>(EntrySize(item->name)));
    // Unlinking the entry now would break the walk, which still needs its `next`.
    item->number = kRemovedMark;
    if (alike) {
      if (MenuItem* namesake = EntryNamed(&state.fileList, name); namesake != nullptr)
        namesake->number = kRemovedMark;
    }
  }
  RemoveMarkedEntries(list);
  if (alike) RemoveMarkedEntries(&state.fileList);
  ShowStatusLine("");
  return 1;
}

int RenameEntries(bool directories) {
  FileManagerState& state = TheFileManager();
  Menu* list = state.activeList;
  const bool alike = SameDirectory(list);
  static char newName[13];
  static DialogLine line{.limit = 12, .width = 12, .row = 2, .column = 2};
  static Dialog form{.firstLine = &line};
  // One static form serves both kinds of entry, so the label is set on every call. The limit of 12
  // characters leaves room for the zero in `newName`.
  line.value = newName;
  line.label = directories ? "New directory name: " : "New filename: ";
  for (MenuItem* item = list->firstItem; item != nullptr; item = item->next) {
    if (item->selectionMark == 0) continue;
    char oldName[13];
    EntryName(item->name, oldName);
    char title[32];
    Bounded(title).Copy("Rename ");
    Bounded(title).AppendCut(oldName);
    int verdict = 0;
    // Cleared once per entry and not per question, so a refused name stays in the field for
    // correction.
    newName[0] = '\0';
    while (verdict == 0) {
      // Leaving the form ends the whole command; renames already made stay.
      if (Form(form, title) != key::kEnter) {
        ShowStatusLine("");
        return 1;
      }
      verdict = CheckNewName(newName, oldName, directories);
    }
    if (verdict < 0) continue;
    const int result =
        MoveOneFileByRename(list->title, oldName, list->title, newName, MoveFlag::kRename);
    if (result != kFileDone && result != kFileReplaced) continue;
    if (result == kFileReplaced) {
      // The entry of the overwritten file must be found while `item` still shows its old name.
      // After WriteEntryName both would answer to `newName`, and the wrong one could be removed.
      if (MenuItem* replaced = EntryNamed(&state.fileList, newName); replaced != nullptr) {
        // Only selected entries were counted in the total.
        if (replaced->selectionMark != 0)
          AddToTotal(-static_cast<int32_t>(EntrySize(replaced->name)));
        replaced->number = kRemovedMark;
        RemoveMarkedEntries(&state.fileList);
      }
    }
    WriteEntryName(AsEntry(item)->text, newName);
    if (alike) {
      if (MenuItem* namesake = EntryNamed(&state.fileList, oldName); namesake != nullptr)
        WriteEntryName(AsEntry(namesake)->text, newName);
    } else if (directories && list == &state.directoryList && state.fileList.title != nullptr) {
      // The renamed directory may be the one whose files are on show. With the directory list at
      // "C:\WORK" and OLD renamed to NEW, a file list titled "C:\WORK\OLD" is retitled
      // "C:\WORK\NEW".
      char renamed[kPathBuffer];
      JoinPath(list->title, oldName, renamed);
      if (std::strcmp(renamed, state.fileList.title) == 0) {
        char renamedTo[kJoinedPathSize];
        JoinPath(list->title, newName, renamedTo);
        FormatText(std::span<char>(state.fileList.title, kPathSize), "%s", renamedTo);
      }
    }
  }
  ShowStatusLine("");
  return 1;
}

}  // namespace korvane
