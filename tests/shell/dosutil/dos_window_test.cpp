// The DOS window and its command reference, on a help file of known texts.

#include "shell/dosutil/dos_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/dosutil/dos_reference.h"
#include "shell/help/help_file.h"
#include "shell/launch/interpreter.h"
#include "shell/launch/launch.h"
#include "shell/services/dos_services.h"
#include "shell/services/shell_state.h"
#include "shell/services/stream.h"
#include "shell/ui/key_codes.h"
#include "tests/support/dialog_screen.h"
#include "tests/support/handoff_session.h"
#include "tests/support/scratch_directory.h"
#include "tools/help/help_source.h"
#include "tools/help/help_writer.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::ScreenCells;

// "Name line 1" to "Name line n", as the text of one reference topic.
std::string Lines(const std::string& name, int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += name + " line " + std::to_string(k) + "\n";
  return text;
}

// A rule as the pane draws it, and as a help source writes it (UTF-8).
const std::string kRuleLine(58, '\xC4');
std::string SourceRule() {
  std::string rule;
  for (int i = 0; i < 58; ++i) rule += "\u2500";
  return rule;
}

// Attrib (1) has all three sections; Backup (2) a text of 40 lines, Break
// (3) one of exactly 15, Chdir (4) rules, Xcopy (37) its purpose; the other
// commands have none.
std::string ReferenceSource() {
  return "@ 58h 1 1\n~Attrib~ purpose\nwith ^two^ lines\n"
         "@ 58h 1 2\nAttrib format\n"
         "@ 58h 1 3\nAttrib examples\n"
         "@ 58h 2 1\n" +
         Lines("Backup", 40) + "@ 58h 3 1\n" + Lines("Break", 15) + "@ 58h 4 1\n" + SourceRule() +
         "\nChdir text\n" + SourceRule() + "\nChdir end\n" + "@ 58h 37 1\nXcopy purpose\n" +
         "@ 1\nHelp for the list\n";
}

// A screen row (1-based) as text.
std::string Row(const ScreenCells& cells, int row) {
  return DialogScreen::Text(cells, row - 1);
}
// `count` characters from 1-based screen column `column` of `row`.
std::string At(const ScreenCells& cells, int column, int row, int count) {
  return DialogScreen::TextAt(cells, column - 1, row - 1, count);
}
// The title row of the window's body, which must be centred in it.
std::string Title(const ScreenCells& cells) {
  const std::string body = At(cells, kDosWindowLeft, kDosWindowTop, 75);
  const size_t start = body.find_first_not_of(' ');
  const size_t end = body.find_last_not_of(' ');
  if (start == std::string::npos) return "";
  EXPECT_EQ(start, (75 - (end + 1 - start)) / 2) << body;
  return body.substr(start, end + 1 - start);
}
// Row `row` (1-based) of the pane, 59 columns.
std::string Pane(const ScreenCells& cells, int row) {
  return At(cells, kPaneLeft, kPaneTop + row - 1, kPaneRight - kPaneLeft + 1);
}
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}
// `text` at 1-based `column` of a blank row of 80 columns.
void Put(std::string& row, int column, const std::string& text) {
  row.replace(static_cast<size_t>(column - 1), text.size(), text);
}

// The DOS window on drive C: over a scratch directory holding the help
// file, with the host shell as COMSPEC and the mouse present.
class DosWindowTest : public ::testing::Test {
 protected:
  explicit DosWindowTest(const std::string& comspec = "/bin/sh")
      : screen_(Options(WriteHelpFile(ReferenceSource()), comspec)) {
    // Input arrives at every look, also while the window loads a text.
    screen_.console().takeEveryLook = true;
    EXPECT_TRUE(OpenHelpFile("C:\\"));
    InstallHandlers();
    FindInterpreter();
    ReadCurrentPath();
  }
  ~DosWindowTest() override {
    RestoreHandlers();
    (void)StreamClose(TheHelpFile().stream);
  }

  const testing::ScratchDirectory& WriteHelpFile(const std::string& source) {
    std::vector<HelpTopic> topics;
    std::vector<std::string> errors;
    EXPECT_TRUE(ParseHelpSource(source, "t.txt", topics, errors));
    std::vector<uint8_t> file;
    EXPECT_TRUE(BuildHelpFile(topics, file, errors));
    dir_.WriteFile("KORVANE.HLP", std::string(file.begin(), file.end()));
    return dir_;
  }

  static platform::MachineOptions Options(const testing::ScratchDirectory& dir,
                                          const std::string& comspec) {
    platform::MachineOptions options;
    options.drives = "C=" + dir.path();
    options.host_directory = dir.path();
    options.program_directory = dir.path();
    options.environment = {"COMSPEC=" + comspec};
    options.mouse = 1;
    return options;
  }

  // The screen at the wait for input `index` (0: the first).
  const ScreenCells& Seen(size_t index) {
    EXPECT_LT(index, screen_.InputScreens().size());
    return screen_.InputScreens().at(index);
  }

  // Answers every pause line with a key once it is shown (its wait looks at
  // no clock, so the inputs given to the screen do not reach it) and keeps
  // the screen it showed.
  void AnswerPauseLines() {
    screen_.console().onPoll = [this] {
      const ScreenCells now = screen_.Now();
      if (Row(now, 25).rfind("Press any key to return to Korvane", 0) != 0) {
        pause_answered_ = false;
        return;
      }
      if (!pause_answered_) pause_screens_.push_back(now);
      pause_answered_ = true;
      // The pause line first drops what was typed ahead, so a key comes
      // whenever none waits, behind an event that is no key: the dropping
      // ends at that, and the key then answers the line.
      if (!screen_.console().events.empty()) return;
      platform::InputEvent resize;
      resize.kind = platform::InputEvent::Kind::kResize;
      screen_.console().events.push_back(resize);
      screen_.console().QueueKey(' ');
    };
  }

  // True when the screen that the command found had `first` as its first
  // row (and `second` as its second when given), the rest blank.
  bool ShownBeforeTheCommand(const std::string& first, const std::string& second = "") {
    const ScreenCells& shown = screen_.console().shown_at_release;
    if (Row(shown, 1) != Padded(first, 80)) return false;
    const int blankFrom = second.empty() ? 2 : 3;
    if (!second.empty() && Row(shown, 2) != second) return false;
    for (int row = blankFrom; row <= 25; ++row) {
      if (Row(shown, row) != std::string(80, ' ')) return false;
    }
    return true;
  }

  // True when some screen at a wait showed `text`.
  bool Shown(const std::string& text) {
    for (const ScreenCells& cells : screen_.Snapshots()) {
      for (int row = 1; row <= 25; ++row) {
        if (Row(cells, row).find(text) != std::string::npos) return true;
      }
    }
    return false;
  }

  testing::ScratchDirectory dir_;
  DialogScreen screen_;
  bool pause_answered_ = false;
  std::vector<ScreenCells> pause_screens_;
};

TEST_F(DosWindowTest, TheWindowIsDrawnRowByRow) {
  screen_.Keys({key::kEsc});
  OpenDosWindow();
  ASSERT_TRUE(screen_.AllInputTaken());
  const ScreenCells& cells = Seen(0);

  std::string title(80, ' ');
  Put(title, 31, "Current path is C:\\");
  EXPECT_EQ(Row(cells, 4), title);
  std::string field(80, ' ');
  Put(field, 6, "Command: Attrib");
  EXPECT_EQ(Row(cells, 5), field);
  std::string sections(80, ' ');
  Put(sections, 24, "\x10 Purpose");
  Put(sections, 38, "Command format");
  Put(sections, 57, "Examples");
  EXPECT_EQ(Row(cells, 6), sections);
  std::string upper(80, ' ');
  Put(upper, 6, std::string(68, '\xC4'));
  std::string lower = upper;
  Put(upper, 15, "\xC2");
  Put(lower, 15, "\xC1");
  EXPECT_EQ(Row(cells, 7), upper);
  EXPECT_EQ(Row(cells, 23), lower);

  // The list's rows: the highlighted first, each with its box character in
  // column 15; the pane from column 18.
  EXPECT_EQ(At(cells, 4, 8, 12), "\x10 Attrib   \xB3");
  EXPECT_EQ(At(cells, 4, 9, 12), "  Backup   \xB3");
  EXPECT_EQ(At(cells, 4, 22, 12), "  Find     \xB3");
  EXPECT_EQ(Pane(cells, 1), Padded("Attrib purpose", 59));
  EXPECT_EQ(Pane(cells, 2), Padded("with two lines", 59));
  EXPECT_EQ(At(cells, 16, 8, 2), "  ");
  EXPECT_EQ(Pane(cells, 3), std::string(59, ' '));
  EXPECT_EQ(Row(cells, 24), std::string(80, ' '));
  // Emphasis in the pane, the pane's colour, the current section's.
  const std::string attributes = DialogScreen::Attributes(cells, 7);
  EXPECT_NE(attributes.substr(2 * (kPaneLeft - 1), 2), attributes.substr(2 * (kPaneLeft + 6), 2));
  EXPECT_NE(DialogScreen::Attributes(cells, 5).substr(2 * 25, 2),
            DialogScreen::Attributes(cells, 5).substr(2 * 37, 2));
}

TEST_F(DosWindowTest, TabShiftTabAndClicksChooseTheSection) {
  screen_.Keys({key::kTab, key::kTab, key::kTab, key::kShiftTab});
  screen_.Click(40, 5);  // 0-based: on "Command format"
  screen_.Click(24, 5);  // on the marker column of "Purpose"
  screen_.Keys({key::kEsc});
  OpenDosWindow();
  ASSERT_TRUE(screen_.AllInputTaken());
  const std::string expected[] = {"Attrib purpose", "Attrib format",   "Attrib examples",
                                  "Attrib purpose", "Attrib examples", "Attrib format",
                                  "Attrib purpose"};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Pane(Seen(i), 1), Padded(expected[i], 59));
  }
  EXPECT_EQ(At(Seen(2), 55, 6, 2), "\x10 ");
  EXPECT_EQ(At(Seen(2), 24, 6, 2), "  ");
  EXPECT_EQ(TheDosReference().section, 0);
}

TEST_F(DosWindowTest, TheTextFollowsOnlyOnceTheHighlightRests) {
  screen_.Keys({key::kUp});  // around to Xcopy, as all rows do not fit: it stays
  screen_.Keys({key::kDown});
  screen_.Pause(300);
  screen_.Pause(200);
  screen_.Keys({key::kPgDn});
  screen_.Keys({key::kEsc});
  OpenDosWindow();
  ASSERT_TRUE(screen_.AllInputTaken());
  // Up on the first command does nothing in a list longer than its box.
  EXPECT_EQ(At(Seen(1), 6, 5, 15), "Command: Attrib");
  // Down: the field follows at once, the pane keeps Attrib's text until
  // more than 7 ticks have passed.
  EXPECT_EQ(At(Seen(2), 6, 5, 15), "Command: Backup");
  EXPECT_EQ(Pane(Seen(2), 1), Padded("Attrib purpose", 59));
  EXPECT_EQ(Pane(Seen(3), 1), Padded("Attrib purpose", 59));
  EXPECT_EQ(Pane(Seen(4), 1), Padded("Backup line 1", 59));
  // PgDn puts the top 14 items on and the cursor on it: Find, whose text
  // is not there yet.
  EXPECT_EQ(At(Seen(5), 6, 5, 15), "Command: Find  ");
  EXPECT_EQ(Pane(Seen(5), 1), Padded("Backup line 1", 59));
}

TEST_F(DosWindowTest, CtrlPgDnAndCtrlPgUpPageTheTextByFifteenLines) {
  const std::string hint = "Ctrl PgDn for more help...";
  screen_.Keys({key::kDown});
  screen_.Pause(500);
  screen_.Keys({key::kCtrlPgDn, key::kCtrlPgDn, key::kCtrlPgDn, key::kCtrlPgUp, key::kCtrlPgUp,
                key::kCtrlPgUp, key::kEsc});
  OpenDosWindow();
  ASSERT_TRUE(screen_.AllInputTaken());
  const int firstLines[] = {1, 16, 31, 31, 16, 1, 1};
  for (size_t i = 0; i < std::size(firstLines); ++i) {
    SCOPED_TRACE(i);
    const ScreenCells& cells = Seen(2 + i);
    EXPECT_EQ(Pane(cells, 1), Padded("Backup line " + std::to_string(firstLines[i]), 59));
    const bool more = firstLines[i] + 15 <= 40;
    EXPECT_EQ(At(cells, 48, 24, 26), more ? hint : std::string(26, ' '));
  }
  // Lines 31-40 leave the rest of the pane empty.
  EXPECT_EQ(Pane(Seen(4), 10), Padded("Backup line 40", 59));
  EXPECT_EQ(Pane(Seen(4), 11), std::string(59, ' '));
}

TEST_F(DosWindowTest, AFifteenLineTextHasNoHintAndDoesNotPage) {
  screen_.Keys({key::kDown, key::kDown});
  screen_.Pause(500);
  screen_.Keys({key::kCtrlPgDn, key::kEsc});
  OpenDosWindow();
  ASSERT_TRUE(screen_.AllInputTaken());
  for (size_t i : {3u, 4u}) {
    EXPECT_EQ(Pane(Seen(i), 1), Padded("Break line 1", 59));
    EXPECT_EQ(Pane(Seen(i), 15), Padded("Break line 15", 59));
    EXPECT_EQ(At(Seen(i), 48, 24, 26), std::string(26, ' '));
  }
}

TEST_F(DosWindowTest, ClicksBelowAndAboveThePanePageIt) {
  screen_.Keys({key::kDown});
  screen_.Pause(500);
  screen_.Click(50, 23);  // 0-based row 23: the hint's row
  screen_.Click(30, 22);  // the lower rule
  screen_.Click(30, 6);   // the upper rule
  screen_.Click(10, 22);  // the list's part of the lower rule: the list pages
  screen_.Keys({key::kEsc});
  OpenDosWindow();
  ASSERT_TRUE(screen_.AllInputTaken());
  EXPECT_EQ(Pane(Seen(3), 1), Padded("Backup line 16", 59));
  EXPECT_EQ(Pane(Seen(4), 1), Padded("Backup line 31", 59));
  EXPECT_EQ(Pane(Seen(5), 1), Padded("Backup line 16", 59));
  EXPECT_EQ(At(Seen(6), 6, 5, 15), "Command: Find  ");
}

TEST_F(DosWindowTest, ARuleLineIsBlankOnTheFirstRowAndARuleFurtherDown) {
  screen_.Keys({key::kDown, key::kDown, key::kDown});
  screen_.Pause(500);
  screen_.Keys({key::kEsc});
  OpenDosWindow();
  const ScreenCells& cells = Seen(4);
  EXPECT_EQ(Pane(cells, 1), std::string(59, ' '));
  EXPECT_EQ(Pane(cells, 2), Padded("Chdir text", 59));
  EXPECT_EQ(Pane(cells, 3), Padded(kRuleLine, 59));
  EXPECT_EQ(Pane(cells, 4), Padded("Chdir end", 59));
}

TEST_F(DosWindowTest, ACommandWithoutATextShowsNoHelpAvailable) {
  screen_.Keys({key::kDown, key::kDown, key::kDown, key::kDown});
  screen_.Pause(500);
  screen_.Keys({key::kEnd});  // to the field, which loads at once
  screen_.Keys({key::kEsc});
  OpenDosWindow();
  EXPECT_EQ(Pane(Seen(5), 1), Padded("No help available", 59));
  EXPECT_EQ(At(Seen(5), 6, 5, 15), "Command: Chkdsk");
}

TEST_F(DosWindowTest, TypingStartsANewCommandAndLoadsAtOnce) {
  screen_.Keys({key::kDown});
  screen_.Type("dir");
  screen_.Keys({key::kTab, key::kDown, key::kEsc});
  OpenDosWindow();
  ASSERT_TRUE(screen_.AllInputTaken());
  // The first character empties the field; Backup's text comes at once.
  EXPECT_EQ(At(Seen(2), 6, 5, 15), "Command: d     ");
  EXPECT_EQ(Pane(Seen(2), 1), Padded("Backup line 1", 59));
  EXPECT_EQ(At(Seen(4), 6, 5, 15), "Command: dir   ");
  // Tab in the field changes the section and keeps the command.
  EXPECT_EQ(At(Seen(5), 6, 5, 15), "Command: dir   ");
  EXPECT_EQ(Pane(Seen(5), 1), Padded("No help available", 59));
  // Down gives the list the focus again: the highlight moves on.
  EXPECT_EQ(At(Seen(6), 6, 5, 15), "Command: Break ");
}

TEST_F(DosWindowTest, TheFieldTakesNoMoreThan123Characters) {
  const std::string typed(130, 'x');
  screen_.Type(typed.c_str());
  screen_.Keys({key::kEsc});
  OpenDosWindow();
  ASSERT_TRUE(screen_.AllInputTaken());
  // The field's last 60 columns show the end of the text.
  EXPECT_EQ(At(screen_.Last(), 15, 5, 60), std::string(60, 'x'));
  EXPECT_GE(screen_.Beeps(), 7);
}

// An empty command and one of blanks run nothing: the screen never goes to
// the command.
TEST_F(DosWindowTest, AnEmptyCommandDoesNothing) {
  screen_.Type(" ");
  screen_.Keys({key::kCtrlBackspace, key::kEnter});
  screen_.Type("   ");
  screen_.Keys({key::kEnter, key::kEsc});
  OpenDosWindow();
  ASSERT_TRUE(screen_.AllInputTaken());
  EXPECT_EQ(screen_.console().releases, 0);
  for (const ScreenCells& cells : screen_.Snapshots()) {
    EXPECT_EQ(Row(cells, 25).find("Press any key"), std::string::npos);
  }
}

TEST_F(DosWindowTest, ACommandRunsInTheCurrentDirectoryAndTheWindowComesBack) {
  AnswerPauseLines();
  screen_.Keys({key::kTab});
  screen_.Type("echo made > made.txt   ");
  screen_.Keys({key::kEnter, key::kEsc});
  OpenDosWindow();
  ASSERT_TRUE(screen_.AllInputTaken());
  EXPECT_EQ(dir_.ReadFile("made.txt"), "made\n");
  EXPECT_EQ(screen_.console().releases, 1);
  // The command found DOS's echo on the cleared screen; the pause line
  // comes at the bottom, the echo still above.
  EXPECT_TRUE(ShownBeforeTheCommand("C>echo made > made.txt"));
  ASSERT_EQ(pause_screens_.size(), 1u);
  EXPECT_EQ(Row(pause_screens_[0], 1), Padded("C>echo made > made.txt", 80));
  for (int row = 2; row < 25; ++row) EXPECT_EQ(Row(pause_screens_[0], row), std::string(80, ' '));
  EXPECT_EQ(Row(pause_screens_[0], 25), Padded("Press any key to return to Korvane", 80));
  // The window is back with the command (its trailing blanks gone) and the
  // section.
  const ScreenCells& back = screen_.Last();
  EXPECT_EQ(At(back, 6, 5, 30), Padded("Command: echo made > made.txt", 30));
  EXPECT_EQ(Pane(back, 1), Padded("Attrib format", 59));
  EXPECT_EQ(At(back, 35, 6, 3), " \x10 ");
}

TEST_F(DosWindowTest, ACommandAsLongAsTheFieldRunsWholeAndIsEchoedWhole) {
  AnswerPauseLines();
  const std::string prefix = "printf %s ";
  const std::string suffix = " > long.txt";
  const std::string word(kCommandNowLimit - prefix.size() - suffix.size(), 'y');
  const std::string command = prefix + word + suffix;
  ASSERT_EQ(command.size(), 123u);
  screen_.Type(command.c_str());
  screen_.Keys({key::kEnter, key::kEsc});
  OpenDosWindow();
  EXPECT_EQ(dir_.ReadFile("long.txt"), word);
  const std::string echo = "C>" + command;
  EXPECT_TRUE(ShownBeforeTheCommand(echo.substr(0, 80), Padded(echo.substr(80), 80)));
}

// A cd moves the shell with it: the title shows where the command ended.
TEST_F(DosWindowTest, ACdInTheCommandChangesThePathInTheTitle) {
  AnswerPauseLines();
  screen_.Type("mkdir work && cd work");
  screen_.Keys({key::kEnter, key::kEsc});
  OpenDosWindow();
  EXPECT_EQ(Title(screen_.Last()), "Current path is C:\\WORK");
  EXPECT_STREQ(TheShell().currentPath, "C:\\WORK");
}

// The directory the window was in goes away under the command: the shell
// stays on the nearest one above it that exists.
TEST_F(DosWindowTest, ACommandThatRemovesTheCurrentDirectoryLeavesTheShellAboveIt) {
  AnswerPauseLines();
  dir_.MakeDirectory("gone/deeper");
  ASSERT_TRUE(DosChangeDir("C:\\GONE\\DEEPER"));
  screen_.Keys({key::kEsc});
  OpenDosWindow();
  EXPECT_EQ(Title(screen_.Last()), "Current path is C:\\GONE\\DEEPER");

  screen_.Type(("cd / && rm -r " + dir_.PathOf("gone/deeper")).c_str());
  screen_.Keys({key::kEnter, key::kEsc});
  OpenDosWindow();
  EXPECT_STREQ(TheShell().currentPath, "C:\\GONE");
}

// The window opens in the directory of the shell's saved state (where the
// file manager or the last window left off) and leaves the one the last
// command left there; a saved directory that is gone gives drive C:'s
// current directory.
TEST_F(DosWindowTest, OpensInTheSavedDirectoryAndSavesWhereItLeft) {
  AnswerPauseLines();
  dir_.MakeDirectory("work/inner");
  const HandoffBlock handoff = testing::MakeLoaderBuffers(screen_.machine(), "C:\\KORVANE.OVL");
  TheShell().handoffAddress = handoff.address();
  std::strcpy(handoff.fileManagerDir(), "C:\\WORK");
  screen_.Type("cd inner");
  screen_.Keys({key::kEnter, key::kEsc});
  OpenDosWindow();
  EXPECT_EQ(Title(Seen(0)), "Current path is C:\\WORK");
  EXPECT_STREQ(handoff.fileManagerDir(), "C:\\WORK\\INNER");

  std::strcpy(handoff.fileManagerDir(), "C:\\GONE");
  ASSERT_TRUE(DosChangeDir("C:\\WORK"));
  screen_.Keys({key::kEsc});
  OpenDosWindow();
  EXPECT_EQ(Title(screen_.Last()), "Current path is C:\\WORK");
  EXPECT_STREQ(handoff.fileManagerDir(), "C:\\WORK");
  TheShell().handoffAddress = {};
}

// The outcomes of commands that run: a normal end says nothing, Ctrl-C
// (SIGINT on the host) is told; the window goes on either way.
TEST_F(DosWindowTest, TheWayACommandEndedIsTold) {
  AnswerPauseLines();
  screen_.Type("exit 3");
  screen_.Keys({key::kEnter});
  screen_.Keys({key::kCtrlBackspace});
  screen_.Type("kill -INT $$");
  screen_.Keys({key::kEnter, key::kEsc, key::kEsc});
  OpenDosWindow();
  ASSERT_TRUE(screen_.AllInputTaken());
  EXPECT_EQ(pause_screens_.size(), 2u);
  EXPECT_TRUE(Shown("Command terminated at your request."));
  EXPECT_FALSE(Shown("Korvane can't execute that command."));
  EXPECT_EQ(At(screen_.Last(), 6, 5, 21), "Command: kill -INT $$");
}

class DosWindowWithoutInterpreterTest : public DosWindowTest {
 protected:
  DosWindowWithoutInterpreterTest() : DosWindowTest("C:\\NO\\SUCH.COM") {}
};

TEST_F(DosWindowWithoutInterpreterTest, AnInterpreterThatCannotStartIsToldAndTheWindowGoesOn) {
  AnswerPauseLines();
  screen_.Type("echo never");
  screen_.Keys({key::kEnter, key::kEsc, key::kDown, key::kEsc});
  OpenDosWindow();
  ASSERT_TRUE(screen_.AllInputTaken());
  EXPECT_TRUE(Shown("Korvane can't execute that command."));
  EXPECT_EQ(pause_screens_.size(), 1u);
  EXPECT_EQ(At(screen_.Last(), 6, 5, 15), "Command: Backup");
}

// Help over the window: the text waiting for the highlight to rest is not
// drawn over it; the list waits afresh once help is closed.
TEST_F(DosWindowTest, TheHelpWindowHoldsBackTheWaitingText) {
  screen_.Keys({key::kDown, key::kF1});
  screen_.Pause(500);
  screen_.Keys({key::kEsc});
  screen_.Pause(500);
  screen_.Keys({key::kEsc});
  OpenDosWindow();
  ASSERT_TRUE(screen_.AllInputTaken());
  const ScreenCells& help = Seen(3);
  EXPECT_EQ(At(help, 17, 8, 17), "Help for the list");
  for (int row = kPaneTop; row <= kPaneBottom; ++row) {
    EXPECT_EQ(Row(help, row).find("Backup line"), std::string::npos) << row;
  }
  EXPECT_EQ(Pane(Seen(5), 1), Padded("Backup line 1", 59));
}

}  // namespace
}  // namespace korvane
