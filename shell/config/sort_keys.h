#pragma once

#include <cstdint>

namespace korvane {

// One key of a file-list order: `length` bytes of the entry lines from
// 1-based `column`, compared in code-page order; `direction` +1 sorts them
// ascending, -1 descending.
struct SortKey {
  uint8_t column;
  uint8_t length;
  int8_t direction;
};

// The keys of one sort order, walked in order until two lines differ.
//
// Invariants: `count` <= kMaxSortKeys; `hourKey` is the index of the hour
// key among the first `count` keys, or -1 (only the date/time order has
// one); `timeSeparator` is the time template's separator character (0 when
// it has none), which the title-line clock shows between hours and minutes.
struct SortKeyTable {
  static constexpr int kMaxSortKeys = 8;
  uint16_t count;
  SortKey keys[kMaxSortKeys];
  int16_t hourKey;
  char timeSeparator;
};

// The date/time order built from the templates: year, month and day from
// the date template, then the am/pm indicator (12-hour mode only), hour and
// minute from the time template, each only where its letter occurs, all
// newest first; the name last.
[[nodiscard]] SortKeyTable BuildDateTimeSortKeys(const char* dateTemplate, const char* timeTemplate,
                                                 bool twentyFourHour);

// Makes the date/time keys of the file manager those of the templates; the
// configuration reader calls it whenever the templates are taken in.
void RebuildDateTimeSortKeys(const char* dateTemplate, const char* timeTemplate,
                             bool twentyFourHour);

// The keys of `sortOrder` (0 name, 1 extension, 2 date/time as last built,
// 3 size; any other value, "don't sort", has none).
[[nodiscard]] const SortKeyTable& SortKeysFor(int16_t sortOrder);

}  // namespace korvane
