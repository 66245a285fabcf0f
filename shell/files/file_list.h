#pragma once

#include <cstdint>

#include "shell/files/dir_entry.h"
#include "shell/menus/menu_records.h"

namespace korvane {

// The two lists of the file manager are menus of the list engine:
// `title` is the path buffer (80 bytes), `firstItem` the first DirEntry,
// `itemCount` the number of entries, `visibleRows` 11, `width` 48 and
// `blankRowText` the template of an empty row. Both buffers are allocated on
// first use and kept; the entries are freed and read again after every
// command that changes the directory.
constexpr uint16_t kListRows = 11;
constexpr uint16_t kListWidth = 48;
constexpr int kPathSize = 80;
// A list's path joined with an 8.3 name.
constexpr int kJoinedPathSize = kPathSize + 16;

// Which kind of entries a selection holds.
enum SelectionKind : uint16_t { kFilesSelected = 0, kDirectoriesSelected = 1 };

// What a read of a directory took in.
enum class ListContents { kFilesAndDirectories, kDirectoriesOnly };

// The file manager's state while the shell runs.
//
// Invariants: `activeList` is the file list or the directory list (the one
// the user works in); `pattern` is a valid file name pattern; `totalSelected`
// is 9 characters, the byte total of the marked files right-aligned;
// `pendingCommand` is 0, a command code 1-11 waiting for F10, or -1 after
// Escape in the directory list; `readingState` is 0 idle, 1 reading, 2
// sorting.
struct FileManagerState {
  Menu fileList;
  Menu directoryList;
  Menu* activeList;
  char pattern[13];
  char displayPath[kPathSize + 16];
  char field[kPathSize + 1];
  char totalSelected[10];
  int16_t pendingCommand;
  bool pickMode;
  int readingState;
  char pickedName[kJoinedPathSize];
};
FileManagerState& TheFileManager();

// Reads the DOS current directory into `list`: its path, then its
// subdirectories (unless directories are hidden in a file list) and the
// files that match the pattern (unless only directories are wanted), sorted
// by the configured order. The old entries must have been freed. 0 when the
// list was built (possibly in part after memory ran out), 1 when memory ran
// out before any entry.
int ReadDirectory(Menu* list, ListContents contents);

// Releases the entries of `list` (its buffers stay).
void FreeEntries(Menu* list);

// The list's path with the pattern: trailing blanks removed, a backslash
// added unless the path is "[invalid drive]", then the pattern.
void ComposeDisplayPath(const Menu* list);

// The text of an invalid drive's path.
inline constexpr char kInvalidDrive[] = "[invalid drive]";

// The highlighted entry, or null for an empty list.
[[nodiscard]] DirEntry* CurrentEntry(const Menu* list);

// The number of marked entries of `list`, and the kind that they are (files
// when none is marked). A selection never mixes the two kinds, and each list
// has its own, so that the directory chosen as a destination does not count
// as a selection of the file list.
[[nodiscard]] int SelectionCount(const Menu* list);
[[nodiscard]] SelectionKind SelectedKind(const Menu* list);

// Takes every entry whose `number` is kRemovedMark out of `list`, keeping
// the highlight on an entry that stays.
constexpr uint16_t kRemovedMark = 0xFFFF;
void RemoveMarkedEntries(Menu* list);

// Puts a new entry for the find result `found` at the end of the directory
// block of `list` (after its last directory) and returns it.
DirEntry* InsertDirectoryEntry(Menu* list, const FoundFile& found);

// The line style of the configuration.
[[nodiscard]] DateTimeStyle ConfiguredStyle();

// Sorts `list` in place by the configured order (directories and files
// apart); it takes no memory.
void SortList(Menu* list);

// Numbers `list`'s items from 0 and recounts them.
void RecountEntries(Menu* list);

}  // namespace korvane
