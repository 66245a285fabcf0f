#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "shell/config/config.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/shell_state.h"
#include "shell/ui/screen.h"
#include "tests/support/menu_screen_fixture.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::MenuScreenTest;

// The clock reads the machine's local time; the tests read it in UTC.
class TitleLineTest : public MenuScreenTest {
 protected:
  TitleLineTest() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Puts the wall clock at `seconds` past 1970 in UTC.
  void SetTime(int64_t seconds) {
    screen_.machine().clock().unix_seconds = seconds;
    screen_.machine().clock().milliseconds = 0;
  }
  std::string TitleText() { return DialogScreen::Text(screen_.Now(), 0); }
  std::string TitleAttributes() { return DialogScreen::Attributes(screen_.Now(), 0); }
};

constexpr int64_t k5March2026At1407 = 1772719620;      // Thursday 5 March 2026, 14:07:00
constexpr int64_t k25December2026At0009 = 1798157340;  // 25 December 2026, 00:09:00

// The date and time at column 51 after the templates, with the blinking
// separator at column 76.
TEST_F(TitleLineTest, DateAndTime) {
  struct Case {
    const char* pattern;
    bool twentyFourHour;
    int64_t time;
    const char* clock;
  };
  const Case cases[] = {
      {"hh:mm", true, k5March2026At1407, "     March 5, 2026     14:07 "},
      {"hh:mma", false, k5March2026At1407, "     March 5, 2026      2:07p"},
      {"hh.mm", false, k25December2026At0009, "  December 25, 2026    12.09 "},
      {"hh:mm", true, k25December2026At0009, "  December 25, 2026     0:09 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::snprintf(TheShellConfig().timeTemplate, sizeof TheShellConfig().timeTemplate, "%s",
                  c.pattern);
    TheShellConfig().twentyFourHour = c.twentyFourHour ? 1 : 0;
    SetTime(c.time);
    DrawTitleLine("Main");
    ClockTick();
    EXPECT_EQ(TitleText().substr(50), std::string(c.clock) + " ");
    std::string attributes;
    for (int column = 50; column < 79; ++column) attributes += column == 75 ? "93" : "13";
    EXPECT_EQ(TitleAttributes().substr(100), attributes + "1B");
  }
}

// The clock is drawn again only when the minute changes or the title line
// is drawn anew; a title that reaches into its columns, or a suspended
// clock, leaves it out.
TEST_F(TitleLineTest, RedrawnOnlyWhenTheMinuteChanges) {
  SetTime(k5March2026At1407);
  DrawTitleLine("Main");
  ClockTick();
  PutTextAt(0, 50, 0x0700, "x");
  ClockTick();
  EXPECT_EQ(TitleText()[50], 'x');
  screen_.machine().clock().milliseconds = 59'000;
  ClockTick();
  EXPECT_EQ(TitleText()[50], 'x');
  screen_.machine().clock().milliseconds = 60'000;
  ClockTick();
  EXPECT_EQ(TitleText().substr(50, 29), "     March 5, 2026     14:08 ");

  PutTextAt(0, 50, 0x0700, "x");
  DrawTitleLine("Main");
  EXPECT_EQ(TitleText()[50], ' ');
  ClockTick();
  EXPECT_EQ(TitleText().substr(50, 6), "     M");

  // A title of 19 characters ends at column 49: room. One of 20 does not.
  const std::string nineteen(19, 'T');
  DrawTitleLine(nineteen.c_str());
  ClockTick();
  EXPECT_EQ(TitleText().substr(50, 6), "     M");
  const std::string twenty(20, 'T');
  DrawTitleLine(twenty.c_str());
  ClockTick();
  EXPECT_EQ(TitleText().substr(50), std::string(30, ' '));
  const std::string fifty(50, 'T');
  DrawTitleLine(fifty.c_str());
  ClockTick();
  EXPECT_EQ(TitleText().substr(65), std::string(15, ' '));

  TheShell().clockSuspended = true;
  DrawTitleLine("Main");
  ClockTick();
  EXPECT_EQ(TitleText().substr(50), std::string(30, ' '));
}

// The title is centred; on the main menu of the first set the set's name
// stands at the left.
TEST_F(TitleLineTest, TitleAndSetName) {
  TheShell().clockSuspended = true;
  DrawTitleLine("Main Menu");
  EXPECT_EQ(TitleText(), "WORK.SET" + std::string(26, ' ') + "Main Menu" + std::string(37, ' '));
  EXPECT_EQ(TitleAttributes().substr(0, 18), "13131313131313131B");

  AddSubmenu(root(), "Games", {"Chess"});
  TheNavigation().currentMenu = ItemAt(root(), 0)->data.submenu;
  DrawTitleLine("Games");
  EXPECT_EQ(TitleText(), std::string(36, ' ') + "Games" + std::string(39, ' '));
}

}  // namespace
}  // namespace korvane
