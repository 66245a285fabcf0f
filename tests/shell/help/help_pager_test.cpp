/*
 * Checks the paging arithmetic of the help window on buffers built in memory, with no help file or
 * screen involved. A HelpPager joins a buffer, its line count and the index of the top line shown;
 * MoveHelpPage changes that index, while the text of the "more" line and the meaning of a click on
 * it are worked out from the same values. The tables therefore state a position and what must
 * follow from it.
 */
#include "shell/help/help_pager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvane {
namespace {

// A topic of `count` lines in 65-byte lines; the lines listed in `empty`
// are empty, all others hold text.
std::vector<char> Topic(int count, std::vector<int> empty = {}) {
  std::vector<char> buffer(static_cast<size_t>(count) * 65, 0);
  for (int k = 0; k < count; ++k) {
    // One character is enough, because the buffer starts zeroed and the next byte ends the string.
    // A line left out here stays an empty string.
    if (std::find(empty.begin(), empty.end(), k) == empty.end()) buffer[k * 65] = 'x';
  }
  return buffer;
}

TEST(HelpPagerTest, PagingKeysMoveThePageWithinTheTopic) {
  struct Case {
    const char* name;
    int lines;
    std::vector<int> empty;
    int top;
    KeyCode key;
    int expected_top;
  };
  // A page shows 14 lines, so Down stops once the last line is visible: 15 lines allow top 1. PgDn
  // is not held to that limit: from top 3 of 20 lines it goes to 17, leaving three lines on the
  // page. It stays put where top + 14 reaches the line count, as 26 + 14 = 40 does.
  const Case cases[] = {
      {"14 lines: Down does nothing", 14, {}, 0, key::kDown, 0},
      {"14 lines: PgDn does nothing", 14, {}, 0, key::kPgDn, 0},
      {"15 lines: Down moves one line", 15, {}, 0, key::kDown, 1},
      {"15 lines: Down at the end stays", 15, {}, 1, key::kDown, 1},
      {"Up at the start stays", 40, {}, 0, key::kUp, 0},
      {"Up moves one line", 40, {}, 5, key::kUp, 4},
      {"PgDn moves a page", 40, {}, 0, key::kPgDn, 14},
      {"PgDn skips an empty first line", 40, {14}, 0, key::kPgDn, 15},
      {"PgDn stops at the last line", 20, {}, 3, key::kPgDn, 17},
      {"PgDn from the last page stays", 40, {}, 26, key::kPgDn, 26},
      {"PgUp moves a page back", 40, {}, 28, key::kPgUp, 14},
      {"PgUp takes an empty line above along", 40, {27}, 28, key::kPgUp, 13},
      {"PgUp stops at the first line", 40, {}, 5, key::kPgUp, 0},
      {"PgUp at the start stays", 40, {}, 0, key::kPgUp, 0},
      {"other keys do nothing", 40, {}, 5, key::kEnter, 5},
  };
  for (const Case& c : cases) {
    const std::vector<char> buffer = Topic(c.lines, c.empty);
    HelpPager pager{buffer.data(), c.lines, c.top};
    // The return value must tell whether top moved, so it is derived from the two tops of the
    // case.
    EXPECT_EQ(MoveHelpPage(pager, c.key), c.expected_top != c.top) << c.name;
    EXPECT_EQ(pager.top, c.expected_top) << c.name;
  }
}

TEST(HelpPagerTest, MoreLineShowsWhereMoreTextIs) {
  const std::vector<char> buffer = Topic(40);
  struct Case {
    int lines;
    int top;
    std::string line;
  };
  // More text lies below while top + 14 is less than the line count: 15 lines from top 1 give 15,
  // so only the keys for going up are named.
  const Case cases[] = {
      {14, 0, ""},
      {15, 0, "\x19,PgDn -- more        "},
      {15, 1, "\x18,PgUp -- more        "},
      {40, 14, "\x19,\x18,PgDn,PgUp -- more "},
  };
  for (const Case& c : cases) {
    const HelpPager pager{buffer.data(), c.lines, c.top};
    EXPECT_EQ(HelpMoreLine(pager), c.line) << c.lines << " lines from " << c.top;
    if (!c.line.empty()) {
      EXPECT_EQ(c.line.size(), 22u);
    }
  }
}

TEST(HelpPagerTest, ClicksOnTheMoreLineMeanItsKeys) {
  const std::vector<char> buffer = Topic(40);
  const HelpPager below{buffer.data(), 40, 0};
  const HelpPager above{buffer.data(), 40, 26};
  const HelpPager both{buffer.data(), 40, 14};
  struct Case {
    const HelpPager* pager;
    int index;
    KeyCode key;
  };
  // With both directions the keys sit at 0 and 2, PgDn at 4 to 7 and PgUp at 9 to 12; the commas
  // between them mean no key.
  const Case cases[] = {
      {&below, 0, key::kDown}, {&below, 1, key::kNone}, {&below, 2, key::kPgDn},
      {&below, 5, key::kPgDn}, {&below, 6, key::kNone},  // " -- more"
      {&above, 0, key::kUp},   {&above, 3, key::kPgUp}, {&both, 0, key::kDown},
      {&both, 1, key::kNone},  {&both, 2, key::kUp},    {&both, 4, key::kPgDn},
      {&both, 7, key::kPgDn},  {&both, 8, key::kNone},  {&both, 9, key::kPgUp},
      {&both, 12, key::kPgUp}, {&both, 13, key::kNone}, {&both, -1, key::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpMoreLineClick(*c.pager, c.index), c.key)
        << "top " << c.pager->top << " index " << c.index;
  }
  // Three lines fit on one page, so there is no "more" line to click and even index 0 gives no
  // key.
  const std::vector<char> short_topic = Topic(3);
  EXPECT_EQ(HelpMoreLineClick(HelpPager{short_topic.data(), 3, 0}, 0), key::kNone);
}

}  // namespace
}  // namespace korvane
