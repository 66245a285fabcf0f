// The file manager's sort keys, and the date/time keys that the templates
// give.
#include "shell/config/sort_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// A key as (column, length, direction).
std::string Describe(const SortKeyTable& table) {
  std::string text;
  for (int i = 0; i < table.count; ++i) {
    const SortKey& key = table.keys[i];
    text += "(" + std::to_string(key.column) + "," + std::to_string(key.length) + "," +
            std::to_string(key.direction) + ")";
  }
  return text;
}

TEST(DateTimeSortKeys, FollowTheTemplates) {
  struct Case {
    const char* date;
    const char* time;
    bool twentyFourHour;
    const char* keys;
    int hourKey;
    char separator;
  };
  // Dates start at column 16 and times at column 28 of an entry line.
  const Case cases[] = {
      {"mm/dd/yy", "hh:mma", false,
       "(22,2,-1)(16,2,-1)(19,2,-1)(33,1,-1)(28,2,-1)(31,2,-1)(1,12,1)", 4, ':'},
      {"mm/dd/yy", "hh:mma", true, "(22,2,-1)(16,2,-1)(19,2,-1)(28,2,-1)(31,2,-1)(1,12,1)", 3, ':'},
      {"YY-MM-DD", "HH.MM", true, "(16,2,-1)(19,2,-1)(22,2,-1)(28,2,-1)(31,2,-1)(1,12,1)", 3, '.'},
      {"dd.mm.yy", "Pmm.hh", false,
       "(22,2,-1)(19,2,-1)(16,2,-1)(28,1,-1)(32,2,-1)(29,2,-1)(1,12,1)", 4, '.'},
      // Letters that do not occur give no key; a blank is no separator.
      {"mm/yy", "hh mm", false, "(19,2,-1)(16,2,-1)(28,2,-1)(31,2,-1)(1,12,1)", 2, '\0'},
      {"", "mm", false, "(28,2,-1)(1,12,1)", -1, '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    const SortKeyTable table = BuildDateTimeSortKeys(c.date, c.time, c.twentyFourHour);
    EXPECT_EQ(Describe(table), c.keys);
    EXPECT_EQ(table.hourKey, c.hourKey);
    EXPECT_EQ(table.timeSeparator, c.separator);
  }
}

TEST(SortKeys, EachOrderHasItsKeys) {
  RebuildDateTimeSortKeys("mm/dd/yy", "hh:mm", true);
  EXPECT_EQ(Describe(SortKeysFor(0)), "(1,12,1)");
  EXPECT_EQ(Describe(SortKeysFor(1)), "(10,3,1)(1,8,1)");
  EXPECT_EQ(Describe(SortKeysFor(2)), "(22,2,-1)(16,2,-1)(19,2,-1)(28,2,-1)(31,2,-1)(1,12,1)");
  EXPECT_EQ(Describe(SortKeysFor(3)), "(37,8,-1)(1,12,1)");
  EXPECT_EQ(SortKeysFor(-1).count, 0);
}

}  // namespace
}  // namespace korvane
