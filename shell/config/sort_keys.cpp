#include "shell/config/sort_keys.h"

#include <cctype>

#include "shell/services/working_state.h"

namespace korvane {

namespace {

// Where the date and the time start in an entry line (1-based columns).
constexpr uint8_t kDateColumn = 16;
constexpr uint8_t kTimeColumn = 28;
constexpr SortKey kNameKey{1, 12, +1};

constexpr SortKeyTable kByName{1, {kNameKey}, -1, 0};
constexpr SortKeyTable kByExtension{2, {{10, 3, +1}, {1, 8, +1}}, -1, 0};
constexpr SortKeyTable kBySize{2, {{37, 8, -1}, kNameKey}, -1, 0};
constexpr SortKeyTable kUnsorted{0, {}, -1, 0};

SortKeyTable g_dateTime;
const WorkingStateReset kResetDateTimeKeys{[] { g_dateTime = {}; }};

// The 0-based position of the first of `letters` in `text`, or -1.
int FirstOf(const char* text, const char* letters) {
  for (int i = 0; text[i] != '\0'; ++i) {
    for (const char* letter = letters; *letter != '\0'; ++letter) {
      if (text[i] == *letter) return i;
    }
  }
  return -1;
}

// Appends a newest-first key of `length` bytes at `position` of the field
// that starts at `column`, when the template holds the letter at all.
void AddKey(SortKeyTable& table, uint8_t column, int position, uint8_t length) {
  if (position < 0) return;
  table.keys[table.count++] = {static_cast<uint8_t>(column + position), length, -1};
}

}  // namespace

SortKeyTable BuildDateTimeSortKeys(const char* dateTemplate, const char* timeTemplate,
                                   bool twentyFourHour) {
  SortKeyTable table{};
  table.hourKey = -1;
  AddKey(table, kDateColumn, FirstOf(dateTemplate, "Yy"), 2);
  AddKey(table, kDateColumn, FirstOf(dateTemplate, "Mm"), 2);
  AddKey(table, kDateColumn, FirstOf(dateTemplate, "Dd"), 2);
  if (!twentyFourHour) AddKey(table, kTimeColumn, FirstOf(timeTemplate, "AaPp"), 1);
  const int hour = FirstOf(timeTemplate, "Hh");
  if (hour >= 0) table.hourKey = static_cast<int16_t>(table.count);
  AddKey(table, kTimeColumn, hour, 2);
  AddKey(table, kTimeColumn, FirstOf(timeTemplate, "Mm"), 2);
  table.keys[table.count++] = kNameKey;
  for (const char* p = timeTemplate; *p != '\0'; ++p) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    if (upper != 'H' && upper != 'M' && upper != 'A' && upper != 'P' && *p != ' ') {
      table.timeSeparator = *p;
    }
  }
  return table;
}

void RebuildDateTimeSortKeys(const char* dateTemplate, const char* timeTemplate,
                             bool twentyFourHour) {
  g_dateTime = BuildDateTimeSortKeys(dateTemplate, timeTemplate, twentyFourHour);
}

const SortKeyTable& SortKeysFor(int16_t sortOrder) {
  switch (sortOrder) {
    case 0:
      return kByName;
    case 1:
      return kByExtension;
    case 2:
      return g_dateTime;
    case 3:
      return kBySize;
    default:
      return kUnsorted;
  }
}

}  // namespace korvane
