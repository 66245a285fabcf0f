#include <cstring>

#include "shell/config/config.h"
#include "shell/config/sort_keys.h"
#include "shell/files/file_list.h"

namespace korvane {
namespace {

// The hour as the entry line shows it is 12 for the first hour of each half
// day in 12-hour mode.
bool ShowsTwelve(const char* line, const SortKey& key) {
  return line[key.column - 1] == '1' && line[key.column] == '2';
}

// Whether `earlier` must come after `later` under `keys`.
bool OutOfOrder(const char* earlier, const char* later, const SortKeyTable& keys, bool twelveHour) {
  if (IsParentLine(earlier)) return false;
  for (int k = 0; k < keys.count; ++k) {
    const SortKey& key = keys.keys[k];
    int sign = std::memcmp(earlier + key.column - 1, later + key.column - 1, key.length);
    if (sign == 0) continue;
    sign = sign > 0 ? 1 : -1;
    if (twelveHour && k == keys.hourKey && ShowsTwelve(earlier, key) != ShowsTwelve(later, key))
      sign = -sign;
    return sign == key.direction;
  }
  return false;
}

// Exchanges two nodes of a doubly linked chain headed by `head`.
void SwapNodes(MenuItem*& head, MenuItem* a, MenuItem* b) {
  if (a->next == b) {
    MenuItem* before = a->previous;
    MenuItem* after = b->next;
    b->previous = before;
    b->next = a;
    a->previous = b;
    a->next = after;
    if (after != nullptr) after->previous = a;
    if (before != nullptr) {
      before->next = b;
    } else {
      head = b;
    }
    return;
  }
  MenuItem* aPrev = a->previous;
  MenuItem* aNext = a->next;
  MenuItem* bPrev = b->previous;
  MenuItem* bNext = b->next;
  a->previous = bPrev;
  a->next = bNext;
  b->previous = aPrev;
  b->next = aNext;
  if (bPrev != nullptr) bPrev->next = a;
  if (bNext != nullptr) bNext->previous = a;
  if (aNext != nullptr) aNext->previous = b;
  if (aPrev != nullptr) {
    aPrev->next = b;
  } else {
    head = b;
  }
}

// The node `steps` places after `item`.
MenuItem* Forward(MenuItem* item, int steps) {
  while (steps-- > 0 && item != nullptr) item = item->next;
  return item;
}
MenuItem* Backward(MenuItem* item, int steps) {
  while (steps-- > 0 && item != nullptr) item = item->previous;
  return item;
}

// Sorts the chain from `head` (ended by null) with diminishing gaps, moving
// nodes in place; returns the new head.
MenuItem* SortChain(MenuItem* head, const SortKeyTable& keys, bool twelveHour) {
  int count = 0;
  for (MenuItem* item = head; item != nullptr; item = item->next) ++count;
  int gap = 1;
  while (3 * gap + 1 < count) gap = 3 * gap + 1;
  for (; gap > 0; gap /= 3) {
    // Swaps only move nodes at or before position i, so the node after it
    // is the next one to place.
    MenuItem* following = Forward(head, gap);
    for (int i = gap; i < count; ++i) {
      MenuItem* item = following;
      following = item->next;
      for (int j = i; j >= gap; j -= gap) {
        MenuItem* before = Backward(item, gap);
        if (!OutOfOrder(before->name, item->name, keys, twelveHour)) break;
        SwapNodes(head, before, item);
      }
    }
  }
  return head;
}

}  // namespace

void SortList(Menu* list) {
  const ShellConfig& config = TheShellConfig();
  const SortKeyTable& keys = SortKeysFor(config.sortOrder);
  if (keys.count == 0 || list->firstItem == nullptr) return;
  const bool twelveHour = config.twentyFourHour == 0;
  MenuItem* files = list->firstItem;
  while (files != nullptr && IsDirectoryLine(files->name)) files = files->next;
  MenuItem* directories = files != list->firstItem ? list->firstItem : nullptr;
  if (files != nullptr && files->previous != nullptr) {
    files->previous->next = nullptr;
    files->previous = nullptr;
  }
  if (directories != nullptr) directories = SortChain(directories, keys, twelveHour);
  if (files != nullptr) files = SortChain(files, keys, twelveHour);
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
