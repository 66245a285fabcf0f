#include "shell/help/help_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/help/help_file.h"
#include "shell/help/marked_text.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/stream.h"
#include "shell/start/builtin_menus_table.h"
#include "shell/ui/mouse.h"
#include "shell/ui/screen.h"
#include "shell/ui/ui_hooks.h"
#include "tests/support/dialog_screen.h"
#include "tests/support/scratch_directory.h"
#include "tools/help/help_source.h"
#include "tools/help/help_writer.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::ScreenCells;

// Topics numbered by their length: "Line 1" to "Line n".
std::string NumberedTopic(int key, int lines) {
  std::string text = "@ " + std::to_string(key) + "\n";
  for (int k = 1; k <= lines; ++k) text += "Line " + std::to_string(k) + "\n";
  return text;
}

platform::MachineOptions OnDrive(const testing::ScratchDirectory& dir) {
  platform::MachineOptions options;
  options.drives = "C=" + dir.path();
  options.host_directory = dir.path();
  options.program_directory = dir.path();
  options.mouse = 1;
  return options;
}

// The shell's screen with a help file holding topics of 14, 15 and 40
// lines and one with emphasis.
class HelpWindowTest : public ::testing::Test {
 protected:
  HelpWindowTest() : screen_(OnDrive(WriteHelpFile())) {
    EXPECT_TRUE(OpenHelpFile("C:\\"));
    TheNavigation().currentBar = nullptr;  // no menu screen unless a test draws one
  }
  ~HelpWindowTest() override { (void)StreamClose(TheHelpFile().stream); }

  const testing::ScratchDirectory& WriteHelpFile() {
    const std::string source = NumberedTopic(14, 14) + NumberedTopic(15, 15) +
                               NumberedTopic(40, 40) + "@ 5\nPress ^F1^ for ~help~.\n" + "@ 6\n^" +
                               std::string(63, 'w') + "\n";
    std::vector<HelpTopic> topics;
    std::vector<std::string> errors;
    EXPECT_TRUE(ParseHelpSource(source, "t.txt", topics, errors));
    std::vector<uint8_t> file;
    EXPECT_TRUE(BuildHelpFile(topics, file, errors));
    dir_.WriteFile("KORVANE.HLP", std::string(file.begin(), file.end()));
    return dir_;
  }

  void Show(uint16_t word, HelpF1 f1 = HelpF1::kCloses, const char* title = "Help") {
    ShowHelp(1, &word, title, f1);
  }

  // Screen rows (0-based) of the window: text rows 7-20, prompt row 22;
  // the text starts at column 16 and the more-line at column 41.
  static std::string TextRow(const ScreenCells& cells, int row) {
    return DialogScreen::TextAt(cells, 16, 7 + row, 47);
  }
  static std::string MoreLine(const ScreenCells& cells) {
    return DialogScreen::TextAt(cells, 41, 22, 22);
  }
  static std::string Padded(const std::string& text, size_t width = 47) {
    return text + std::string(width - text.size(), ' ');
  }

  testing::ScratchDirectory dir_;
  DialogScreen screen_;
};

TEST_F(HelpWindowTest, DrawsTheTopicInItsFixedPlaceAndRestoresTheScreen) {
  const ScreenCells before = screen_.Now();
  screen_.Keys({key::kEsc});
  Show(14);
  const ScreenCells& shown = screen_.Last();
  EXPECT_EQ(DialogScreen::TextAt(shown, 37, 4, 4), "Help");  // the title box, rows 4-6
  EXPECT_EQ(TextRow(shown, 0), Padded("Line 1"));
  EXPECT_EQ(TextRow(shown, 13), Padded("Line 14"));
  EXPECT_EQ(DialogScreen::TextAt(shown, 16, 22, 23), "Press Escape to cancel.");
  EXPECT_EQ(MoreLine(shown), std::string(22, ' '));  // 14 lines: no more-line
  EXPECT_EQ(screen_.Now(), before);
}

TEST_F(HelpWindowTest, AFourteenLineTopicDoesNotMove) {
  screen_.Keys({key::kDown, key::kPgDn, key::kEsc});
  Show(14);
  EXPECT_TRUE(screen_.AllInputTaken());
  EXPECT_EQ(TextRow(screen_.Last(), 0), Padded("Line 1"));
}

TEST_F(HelpWindowTest, TheMoreLineFollowsThePage) {
  screen_.Keys({key::kDown, key::kEsc});
  Show(15);
  const auto& screens = screen_.Snapshots();
  ASSERT_GE(screens.size(), 2u);
  const ScreenCells& first = screens[screens.size() - 2];
  EXPECT_EQ(MoreLine(first), Padded("\x19,PgDn -- more", 22));
  EXPECT_EQ(TextRow(first, 0), Padded("Line 1"));
  const ScreenCells& second = screens.back();
  EXPECT_EQ(MoreLine(second), Padded("\x18,PgUp -- more", 22));
  EXPECT_EQ(TextRow(second, 0), Padded("Line 2"));
  EXPECT_EQ(TextRow(second, 13), Padded("Line 15"));
}

TEST_F(HelpWindowTest, PgDnInTheMiddleShowsBothDirections) {
  screen_.Keys({key::kPgDn, key::kEsc});
  Show(40);
  EXPECT_EQ(MoreLine(screen_.Last()), Padded("\x19,\x18,PgDn,PgUp -- more", 22));
  EXPECT_EQ(TextRow(screen_.Last(), 0), Padded("Line 15"));
}

TEST_F(HelpWindowTest, ClicksOnTheMoreLineAndThePrompt) {
  screen_.Click(41, 22);  // the down arrow
  screen_.Click(20, 22);  // "Press Escape to cancel."
  Show(15);
  EXPECT_TRUE(screen_.AllInputTaken());
  EXPECT_EQ(TextRow(screen_.Last(), 0), Padded("Line 2"));
}

TEST_F(HelpWindowTest, F1ClosesHelpButNotInformation) {
  screen_.Keys({key::kF1});
  Show(14);
  EXPECT_TRUE(screen_.AllInputTaken());

  screen_.Keys({key::kF1, key::kEsc});
  Show(14, HelpF1::kIgnored, "Information");
  EXPECT_TRUE(screen_.AllInputTaken());
  EXPECT_EQ(DialogScreen::TextAt(screen_.Last(), 33, 4, 11), "Information");
}

TEST_F(HelpWindowTest, AMissingTopicSaysSo) {
  screen_.Click(20, 22, kRightButton);  // the right button closes as Esc does
  Show(99);
  EXPECT_EQ(TextRow(screen_.Last(), 0), Padded("No help available"));
  EXPECT_EQ(TextRow(screen_.Last(), 1), Padded(""));
}

// Without its help file the shell cannot go on: the file-error report names
// the file and its directory.
TEST(HelpFileReportTest, AMissingHelpFileIsReported) {
  testing::ScratchDirectory dir;
  DialogScreen screen(OnDrive(dir));
  screen.Keys({key::kEsc});
  EXPECT_FALSE(OpenHelpFile("C:\\"));
  bool named = false;
  for (int row = 0; row < 25; ++row) {
    named =
        named || DialogScreen::Text(screen.Last(), row).find("Can't find file C:\\KORVANE.HLP") !=
                     std::string::npos;
  }
  EXPECT_TRUE(named);
  EXPECT_EQ(TheHelpFile().stream, 0);
}

// The window shows 47 columns of a line; a longer one stops short of the
// frame.
TEST_F(HelpWindowTest, ALongLineShowsItsFirst47Columns) {
  screen_.Keys({key::kEsc});
  Show(6);
  EXPECT_EQ(TextRow(screen_.Last(), 0), std::string(47, 'w'));
  EXPECT_EQ(DialogScreen::TextAt(screen_.Last(), 63, 7, 1), " ");  // the body's last column
}

// While help is up the bar offers F1-Help only; the bar before comes back.
TEST_F(HelpWindowTest, TheBarShowsOnlyF1HelpMeanwhile) {
  TheUiHooks().helpOnlyBar = &ShowHelpOnlyBar;
  PrepareBuiltInMenus();
  DrawFunctionKeyBar(&TheBuiltInMenus().mainBar);
  const std::string main_bar = DialogScreen::Text(screen_.Now(), 1);
  ASSERT_EQ(main_bar.substr(0, 26), "F1-Help  F2-DOS utilities ");
  screen_.Keys({key::kEsc});
  Show(14);
  EXPECT_EQ(DialogScreen::Text(screen_.Last(), 1), Padded("F1-Help", 80));
  EXPECT_EQ(DialogScreen::Text(screen_.Now(), 1), main_bar);
  EXPECT_EQ(TheNavigation().currentBar, &TheBuiltInMenus().mainBar);
}

// Markers switch roles 6 and 7 on and back to 5, and take no column.
TEST_F(HelpWindowTest, EmphasisMarkersChangeTheColourOnly) {
  screen_.Keys({key::kEsc});
  Show(5);
  const ScreenCells& shown = screen_.Last();
  EXPECT_EQ(TextRow(shown, 0), Padded("Press F1 for help."));
  // Scheme 1: role 5 is 31, role 6 is 13, role 7 is 30.
  EXPECT_EQ(DialogScreen::Attributes(shown, 7).substr(2 * 16, 2 * 18),
            "313131313131"
            "1313"
            "3131313131"
            "30303030"
            "31");
}

TEST_F(HelpWindowTest, MarkersAreCharactersOutsideHelpText) {
  PushWindow(1, 1, 80, 25);
  GotoXY(1, 1);
  EXPECT_EQ(WriteMarkedText("a^b~c", 1), 5);
  GotoXY(1, 2);
  EXPECT_EQ(WriteMarkedText("a^b^c", kHelpTextRole), 3);
  PopWindow();
  EXPECT_EQ(DialogScreen::TextAt(screen_.Now(), 0, 0, 5), "a^b~c");
  EXPECT_EQ(DialogScreen::TextAt(screen_.Now(), 0, 1, 3), "abc");
}

}  // namespace
}  // namespace korvane
