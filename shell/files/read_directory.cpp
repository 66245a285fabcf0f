/*
 * Reads the current directory into a linked chain of entries and keeps that chain in order as
 * entries are added or removed. ReadDirectory collects directories and files in two chains through
 * one or two DOS searches, joins them, then sorts and numbers the result. Running out of memory
 * arrives as a RecoveryJump, and the entries read up to then are still shown. Insertion and
 * removal relink the forward pointers and leave back links, numbers and the count to
 * RecountEntries. The one FileManagerState held here is shared with the drawing and selection code
 * through TheFileManager.
 */
#include <cstring>

#include "shell/config/config.h"
#include "shell/files/busy_box.h"
#include "shell/files/drive_status.h"
#include "shell/files/file_commands.h"
#include "shell/files/file_list.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/bios_services.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/recovery.h"
#include "shell/services/working_state.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"
#include "shell/ui/memory.h"

namespace korvane {
namespace {

FileManagerState g_fileManager;
// The reset replaces the whole state at once, so the lists, the pattern, the field and the total
// start over together.
const WorkingStateReset kResetFileManager{[] { g_fileManager = {}; }};

// The value with which the allocator abandons an operation when memory runs
// out.
constexpr int kOutOfMemory = -1;

constexpr uint8_t kDirectoryMask = 0x10;
constexpr uint8_t kDirectoryAttribute = 0x10;
constexpr char kBox = '\xB3';

// The lines are defined last to first, so that each can point to the one that follows it in the
// box.
DialogLine g_partialLine3{.label = "display as many as it can.", .row = 4, .column = 2};
DialogLine g_partialLine2{.next = &g_partialLine3,
                          .label = "the items in the directory.  Korvane will",
                          .row = 3,
                          .column = 2};
DialogLine g_partialLine1{.next = &g_partialLine2,
                          .label = "There is not enough memory to display all",
                          .row = 2,
                          .column = 2};
Dialog g_partialBox{.firstLine = &g_partialLine1};

DialogLine g_noMemoryLine{
    .label = "There is not enough memory available to do this operation", .row = 2, .column = 2};
Dialog g_noMemoryBox{.firstLine = &g_noMemoryLine};

// The entries read so far: the directories and the files in two chains,
// each in the order DOS gave them, joined into the list when the read ends
// (however it ends).
struct ReadChains {
  // Both arrays are indexed by kDirectoryChain and kFileChain; a null first and last mean an empty
  // chain.
  MenuItem* first[2];
  MenuItem* last[2];
  uint16_t count;
};
constexpr int kDirectoryChain = 0;
constexpr int kFileChain = 1;

// Appends one entry to its chain; runs out of memory like any allocation.
void AppendEntry(Menu* list, ReadChains& chains, const uint8_t* area) {
  // The allocation comes before any change to the chains. If it is abandoned, they still hold only
  // complete entries and can be joined as they are.
  auto* entry = static_cast<DirEntry*>(MemAlloc(sizeof(DirEntry)));
  FoundFile found{};
  found.name = reinterpret_cast<const char*>(area + platform::find_area::kName);
  found.attributes = area[platform::find_area::kAttribute];
  // The low byte comes first: the bytes 00 60 give 0x6000, whose top five bits are hour 12.
  found.time = static_cast<uint16_t>(area[platform::find_area::kTime] |
                                     area[platform::find_area::kTime + 1] << 8);
  found.date = static_cast<uint16_t>(area[platform::find_area::kDate] |
                                     area[platform::find_area::kDate + 1] << 8);
  const uint8_t* size = area + platform::find_area::kFileSize;
  // The top byte is widened before its shift, so that a set high bit does not land in the sign of
  // an int.
  found.size = static_cast<uint32_t>(size[0] | size[1] << 8 | size[2] << 16) |
               static_cast<uint32_t>(size[3]) << 24;
  BuildEntryLine(found, ConfiguredStyle(), entry->text);
  entry->date = found.date;
  entry->time = found.time;
  // The name points into the entry's own text, so it lives exactly as long as the entry and needs
  // no release of its own.
  entry->item.name = entry->text;
  entry->item.displayKind = kTextLineKind;
  entry->item.owner = list;
  const int chain = (found.attributes & kDirectoryAttribute) != 0 ? kDirectoryChain : kFileChain;
  MenuItem*& last = chains.last[chain];
  entry->item.previous = last;
  if (last != nullptr) {
    last->next = &entry->item;
  } else {
    chains.first[chain] = &entry->item;
  }
  last = &entry->item;
  ++chains.count;
}

// One pass of the search over `pattern` with `mask`, taking the entries of
// the kinds wanted; "." is left out. A search with the directory mask gives
// the ordinary files too, as DOS does, so one pass over "*.*" serves both
// kinds. A find error is reported with the searched path and ends the pass.
void ReadPass(Menu* list, ReadChains& chains, const char* pattern, uint8_t mask, bool directories,
              bool files) {
  uint8_t area[kFindAreaSize];
  // A result of 1 means that no more entries match and ends the pass quietly; a negative one
  // leaves the loop and reaches the report below it.
  for (int found = FindFirst(pattern, mask, area); found >= 0; found = FindNext(area)) {
    if (found == 1) return;
    const char* name = reinterpret_cast<const char*>(area + platform::find_area::kName);
    if (std::strcmp(name, ".") == 0) continue;
    const bool directory = (area[platform::find_area::kAttribute] & kDirectoryAttribute) != 0;
    if (directory ? directories : files) AppendEntry(list, chains, area);
  }
  ReportFileError(pattern, "");
}

// Puts the two chains into the list, directories first.
void JoinChains(Menu* list, const ReadChains& chains) {
  list->firstItem = chains.first[kDirectoryChain];
  MenuItem* files = chains.first[kFileChain];
  // With no directories the files become the head; with no files the directories stand alone. Only
  // when both exist is there a seam to link in both directions.
  if (list->firstItem == nullptr) {
    list->firstItem = files;
  } else if (files != nullptr) {
    chains.last[kDirectoryChain]->next = files;
    files->previous = chains.last[kDirectoryChain];
  }
  list->itemCount = chains.count;
}

// The blank-row template: 46 blanks with the box character where the entry
// lines have theirs.
void FillBlankRow(char* row) {
  std::memset(row, ' ', 46);
  row[15] = kBox;
  row[26] = kBox;
  row[37] = kBox;
  row[46] = '\0';
}

// Steps 1-9 of a read; throws when memory runs out.
void FillList(Menu* list, ListContents contents, char (&search)[kJoinedPathSize],
              ReadChains& chains) {
  // `length` is kept just behind the backslash, so that a second pass can cut the first pattern
  // off there. "C:\DOS" becomes "C:\DOS\" with length 7; a root such as "C:\" already ends in one
  // and stays as it is.
  size_t length = std::strlen(search);
  if (length == 0 || search[length - 1] != '\\') search[length++] = '\\';
  search[length] = '\0';
  ShowBusyBox("Korvane is reading the directory...");
  BeginLongOperation();
  TheFileManager().readingState = 1;
  const bool directories =
      contents == ListContents::kDirectoriesOnly || TheShellConfig().directoriesHidden == 0;
  const bool files = contents == ListContents::kFilesAndDirectories;
  const char* pattern = TheFileManager().pattern[0] != '\0' ? TheFileManager().pattern : "*.*";
  const bool allFiles = std::strcmp(pattern, "*.*") == 0;
  // Directories are searched with "*.*" whatever the pattern, so a pattern such as "*.TXT" narrows
  // the files but hides no directory.
  if (directories) {
    Bounded(search).AppendCut("*.*");
    ReadPass(list, chains, search, kDirectoryMask, true, files && allFiles);
  }
  // A pass of its own for the files is needed when a narrower pattern is set or when the
  // directories are hidden. Mask 0 leaves directories out of the search. When the first pass
  // already took the files, running this one too would list them twice.
  if (files && !(directories && allFiles)) {
    search[length] = '\0';
    Bounded(search).AppendCut(pattern);
    ReadPass(list, chains, search, 0, false, true);
  }
}

}  // namespace

FileManagerState& TheFileManager() {
  return g_fileManager;
}

DateTimeStyle ConfiguredStyle() {
  const ShellConfig& config = TheShellConfig();
  return {config.dateTemplate, config.timeTemplate, config.twentyFourHour != 0};
}

// Releases the entries but keeps the title and the blank-row text, which the next read uses again.
void FreeEntries(Menu* list) {
  MenuItem* item = list->firstItem;
  while (item != nullptr) {
    MenuItem* next = item->next;
    // The entry was allocated as a DirEntry but is released through its item, so `item` must stay
    // the first member of DirEntry.
    Free(item);
    item = next;
  }
  list->firstItem = nullptr;
  list->topItem = nullptr;
  list->itemCount = 0;
  list->cursorIndex = 0;
}

// Answers 0 when the list can be shown, even if empty or cut short, and 1 when memory ran out
// before a single entry was read. The old chain is dropped without being released, so a caller
// with entries in the list must call FreeEntries first.
int ReadDirectory(Menu* list, ListContents contents) {
  FileManagerState& state = TheFileManager();
  state.readingState = 0;
  // A list read afresh has no marks, so nothing of it is selected.
  if (list == &state.fileList) ResetTotal();
  char path[kJoinedPathSize];
  CurrentDirectory(path, true);
  size_t length = std::strlen(path);
  while (length > 0 && path[length - 1] == ' ') path[--length] = '\0';

  list->cursorIndex = 0;
  list->itemCount = 0;
  list->width = kListWidth;
  list->visibleRows = kListRows;
  list->firstItem = nullptr;
  list->topItem = nullptr;
  if (list->title == nullptr) list->title = static_cast<char*>(MemAlloc(kPathSize));
  if (list->blankRowText == nullptr) {
    char* row = static_cast<char*>(MemAlloc(kListWidth));
    FillBlankRow(row);
    list->blankRowText = row;
  }
  // The title takes the path now because FillList appends the search pattern to the same buffer.
  BoundedText<kPathSize>::Over(list->title).CopyCut(path);

  // On an invalid drive no search is made; the list stays empty, keeps that text as its title, and
  // the answer is still 0.
  if (std::strcmp(path, kInvalidDrive) != 0) {
    ReadChains chains{};
    try {
      FillList(list, contents, path, chains);
      JoinChains(list, chains);
      EndLongOperation();
    } catch (const RecoveryJump& jump) {
      // Other jump values belong to a handler further out and are passed on untouched.
      if (jump.value != kOutOfMemory) throw;
      // The chains live outside FillList, so they survive the throw. Joining them also sets the
      // itemCount tested below.
      JoinChains(list, chains);
      EndLongOperation();
      RemoveBusyBox();
      if (list->itemCount == 0) {
        state.readingState = 0;
        ErrorBox(g_noMemoryBox);
        return 1;
      }
      MessageBox(kAllowEnter, g_partialBox, kInformationTitle);
    }
  }
  // The state goes from 0 through 1 while entries are read to 2 once reading is over; it returns
  // to 0 if nothing could be read.
  state.readingState = 2;
  SetBusyBoxSecondLine("Korvane is sorting the directory...");
  SortList(list);
  // SortList returns early, without numbering, when there are no sort keys, so the numbers and
  // back links are renewed here as well.
  RecountEntries(list);
  list->cursorIndex = 0;
  list->topItem = list->firstItem;
  RemoveBusyBox();
  return 0;
}

// Follows only the next pointers, so those must be right beforehand. It overwrites kRemovedMark
// too, so marked entries have to be unlinked before it runs.
void RecountEntries(Menu* list) {
  uint16_t count = 0;
  MenuItem* previous = nullptr;
  for (MenuItem* item = list->firstItem; item != nullptr; item = item->next) {
    item->previous = previous;
    item->number = count++;
    previous = item;
  }
  list->itemCount = count;
}

void ComposeDisplayPath(const Menu* list) {
  char* out = TheFileManager().displayPath;
  auto display = Bounded(TheFileManager().displayPath);
  const char* title = list->title != nullptr ? list->title : "";
  // The length is bounded by kPathSize in case the title has no terminator within it.
  display.CopyCut(std::string_view(title, strnlen(title, kPathSize)));
  size_t length = std::strlen(out);
  while (length > 0 && out[length - 1] == ' ') out[--length] = '\0';
  if (std::strcmp(out, kInvalidDrive) == 0) return;
  if (length == 0 || out[length - 1] != '\\') display.AppendCut("\\");
  const bool directoryList = list == &TheFileManager().directoryList;
  // "C:\DOS" with the pattern "*.TXT" is shown as "C:\DOS\*.TXT"; the directory list ignores the
  // pattern, as its search does.
  display.AppendCut(directoryList ? "*.*" : TheFileManager().pattern);
}

DirEntry* CurrentEntry(const Menu* list) {
  MenuItem* item = ItemAt(list, list->cursorIndex);
  return item != nullptr ? AsEntry(item) : nullptr;
}

int SelectionCount(const Menu* list) {
  int count = 0;
  for (const MenuItem* item = list->firstItem; item != nullptr; item = item->next) {
    if (item->selectionMark != 0) ++count;
  }
  return count;
}

// The first mark speaks for the whole selection, because the selecting functions refuse to mix
// kinds. Without marks the answer is also kFilesSelected, so callers check SelectionCount where
// the difference matters.
SelectionKind SelectedKind(const Menu* list) {
  for (const MenuItem* item = list->firstItem; item != nullptr; item = item->next) {
    if (item->selectionMark != 0)
      return IsDirectoryLine(item->name) ? kDirectoriesSelected : kFilesSelected;
  }
  return kFilesSelected;
}

void RemoveMarkedEntries(Menu* list) {
  MenuItem* current = ItemAt(list, list->cursorIndex);
  MenuItem* item = list->firstItem;
  MenuItem* previous = nullptr;
  while (item != nullptr) {
    MenuItem* next = item->next;
    if (item->number == kRemovedMark) {
      // The cursor moves to the following entry, or to the last one kept if none follows. With A,
      // B and C, the cursor on B and both B and C marked, it goes to C and then, when C is removed
      // in turn, to A.
      if (item == current) current = next != nullptr ? next : previous;
      if (item == list->topItem) list->topItem = next != nullptr ? next : previous;
      if (previous != nullptr) {
        previous->next = next;
      } else {
        list->firstItem = next;
      }
      Free(item);
    } else {
      previous = item;
    }
    item = next;
  }
  RecountEntries(list);
  const int index = current != nullptr ? IndexOf(list, current) : 0;
  list->cursorIndex = static_cast<uint16_t>(index > 0 ? index : 0);
  // The top entry may not lie below the cursor, or the cursor would be outside the visible rows.
  if (list->topItem == nullptr || IndexOf(list, list->topItem) > list->cursorIndex)
    list->topItem = current != nullptr ? current : list->firstItem;
}

// Puts the new entry behind the leading directories and ahead of the first file, without sorting
// it among them. The cursor index is left alone, so it may now name a different entry. The list
// owns the returned entry.
DirEntry* InsertDirectoryEntry(Menu* list, const FoundFile& found) {
  auto* entry = static_cast<DirEntry*>(MemAlloc(sizeof(DirEntry)));
  BuildEntryLine(found, ConfiguredStyle(), entry->text);
  entry->date = found.date;
  entry->time = found.time;
  entry->item.name = entry->text;
  entry->item.displayKind = kTextLineKind;
  entry->item.owner = list;
  MenuItem* after = nullptr;
  for (MenuItem* item = list->firstItem; item != nullptr && IsDirectoryLine(item->name);
       item = item->next) {
    after = item;
  }
  MenuItem* before = after != nullptr ? after->next : list->firstItem;
  entry->item.next = before;
  if (after != nullptr) {
    after->next = &entry->item;
  } else {
    list->firstItem = &entry->item;
  }
  RecountEntries(list);
  return entry;
}

}  // namespace korvane
