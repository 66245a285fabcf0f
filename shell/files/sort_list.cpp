#include <cstring>

#include "shell/config/config.h"
#include "shell/config/sort_keys.h"
#include "shell/files/file_list.h"

namespace korvane {
namespace {

// Where the date and the time start in an entry line (1-based columns).
constexpr int kDateColumn = 16;
constexpr int kTimeColumn = 28;
constexpr int kDateColumns = 9;
constexpr int kTimeColumns = 6;

bool Is(char c, char upper) {
  return c == upper || c == upper + 32;
}

// The value that a date or time key of the date/time order stands for,
// taken from the entry's DOS date and time rather than from the line, whose
// two-digit year would put 1999 after 2001; -1 for a key of the name
// columns. In 12-hour mode the hour 12 counts as 0, so that it sorts before
// 1 to 11 of its half day, as the clock runs.
int StampValue(const DirEntry* entry, const SortKey& key, bool twelveHour) {
  const ShellConfig& config = TheShellConfig();
  const int column = key.column;
  if (column >= kDateColumn && column < kDateColumn + kDateColumns) {
    const char letter = config.dateTemplate[column - kDateColumn];
    if (Is(letter, 'Y')) return entry->date >> 9;
    if (Is(letter, 'M')) return (entry->date >> 5) & 0x0F;
    return entry->date & 0x1F;
  }
  if (column >= kTimeColumn && column < kTimeColumn + kTimeColumns) {
    const char letter = config.timeTemplate[column - kTimeColumn];
    const int hour = entry->time >> 11;
    if (Is(letter, 'H')) return twelveHour ? hour % 12 : hour;
    if (Is(letter, 'M')) return (entry->time >> 5) & 0x3F;
    return hour >= 12 ? 1 : 0;
  }
  return -1;
}

// Whether `earlier` must come after `later` under `keys`.
bool OutOfOrder(const DirEntry* earlier, const DirEntry* later, const SortKeyTable& keys,
                bool byStamp, bool twelveHour) {
  if (IsParentLine(earlier->text)) return false;
  for (int k = 0; k < keys.count; ++k) {
    const SortKey& key = keys.keys[k];
    int sign = 0;
    const int first = byStamp ? StampValue(earlier, key, twelveHour) : -1;
    if (first >= 0) {
      const int second = StampValue(later, key, twelveHour);
      sign = first > second ? 1 : first < second ? -1 : 0;
    } else {
      sign = std::memcmp(earlier->text + key.column - 1, later->text + key.column - 1, key.length);
    }
    if (sign == 0) continue;
    return (sign > 0 ? 1 : -1) == key.direction;
  }
  return false;
}

// Sorts the chain from `head` (ended by null) by merging runs of 1, 2, 4,
// ... entries along the chain itself, and links it again both ways;
// returns the new head. It takes no memory, so that a list read in part
// because memory ran out is sorted too. An entry is taken from the later
// run only when the earlier one's entry is out of order before it, so ".."
// at the head stays there.
MenuItem* SortChain(MenuItem* head, const SortKeyTable& keys, bool byStamp, bool twelveHour) {
  int count = 0;
  for (MenuItem* item = head; item != nullptr; item = item->next) ++count;
  for (int run = 1; run < count; run *= 2) {
    MenuItem* rest = head;
    MenuItem* tail = nullptr;
    head = nullptr;
    while (rest != nullptr) {
      MenuItem* left = rest;
      MenuItem* right = left;
      for (int i = 0; i < run && right != nullptr; ++i) right = right->next;
      rest = right;
      for (int i = 0; i < run && rest != nullptr; ++i) rest = rest->next;
      MenuItem* leftEnd = right;
      MenuItem* rightEnd = rest;
      while (left != leftEnd || right != rightEnd) {
        MenuItem* taken = nullptr;
        if (right == rightEnd || (left != leftEnd && !OutOfOrder(AsEntry(left), AsEntry(right),
                                                                 keys, byStamp, twelveHour))) {
          taken = left;
          left = left->next;
        } else {
          taken = right;
          right = right->next;
        }
        if (tail != nullptr) {
          tail->next = taken;
        } else {
          head = taken;
        }
        tail = taken;
      }
    }
    tail->next = nullptr;
  }
  MenuItem* previous = nullptr;
  for (MenuItem* item = head; item != nullptr; item = item->next) {
    item->previous = previous;
    previous = item;
  }
  return head;
}

}  // namespace

void SortList(Menu* list) {
  const ShellConfig& config = TheShellConfig();
  const SortKeyTable& keys = SortKeysFor(config.sortOrder);
  if (keys.count == 0 || list->firstItem == nullptr) return;
  const bool twelveHour = config.twentyFourHour == 0;
  const bool byStamp = config.sortOrder == kSortByDateTime;
  MenuItem* files = list->firstItem;
  while (files != nullptr && IsDirectoryLine(files->name)) files = files->next;
  MenuItem* directories = files != list->firstItem ? list->firstItem : nullptr;
  if (files != nullptr && files->previous != nullptr) {
    files->previous->next = nullptr;
    files->previous = nullptr;
  }
  if (directories != nullptr) directories = SortChain(directories, keys, byStamp, twelveHour);
  if (files != nullptr) files = SortChain(files, keys, byStamp, twelveHour);
  if (directories == nullptr) {
    list->firstItem = files;
  } else {
    list->firstItem = directories;
    MenuItem* last = directories;
    while (last->next != nullptr) last = last->next;
    last->next = files;
    if (files != nullptr) files->previous = last;
  }
  RecountEntries(list);
}

}  // namespace korvane
