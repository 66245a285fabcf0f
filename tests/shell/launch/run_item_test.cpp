// Choosing items: program items leave the shell with their command tail,
// command items run their keyword, nested item lists run until one stops.

#include <gtest/gtest.h>

#include <string>

#include "shell/launch/interpreter.h"
#include "shell/launch/launch.h"
#include "shell/menus/current_menu_set.h"
#include "shell/menus/menu_set_writer.h"
#include "shell/services/dos_services.h"
#include "shell/ui/key_codes.h"
#include "shell/ui/screen.h"
#include "tests/shell/launch/launch_fixture.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::LaunchTest;

// With an environment size of 240 this gives "/E:240 /C ", ten characters. The size is read from
// the running shell, so expected tails follow the machine under test.
std::string EnvironmentSwitch() {
  return "/E:" + std::to_string(Interpreter().environmentSize) + " /C ";
}

// Attribute rows spell each cell as two hex digits, so a full row of "07" is 160 characters long.
std::string Repeated(const char* cell, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += cell;
  return text;
}

TEST_F(LaunchTest, ProgramItemsLeaveWithTheirTailFromTheirDirectory) {
  struct Case {
    const char* command;
    const char* directory;
    const char* startingCommand;
  };
  // The fields are directory, a flag and the command. The rows cover a trailing backslash, an
  // empty directory, which leaves the current one in place, and an empty flag.
  const Case cases[] = {
      {"C:\\WP,Y,WP.EXE /X", "C:\\WP", "WP.EXE /X"},
      {"C:\\WP\\,N,wp", "C:\\WP", "wp"},
      {",N,date", "C:\\", "date"},
      {"C:\\DOCS,,ls -l", "C:\\DOCS", "ls -l"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Each pass starts from the root with an empty command buffer, so neither result can be left
    // over from the pass before. The menu itself keeps growing, which gives each item a position
    // of its own.
    ASSERT_TRUE(DosChangeDir("\\"));
    handoff().commandBuffer()[0] = 0;
    MenuItem* item = AddProgram("Program", c.command);
    EXPECT_EQ(Run(item), -2);
    EXPECT_EQ(CommandLeft(), EnvironmentSwitch() + c.startingCommand);
    EXPECT_EQ(CurrentDirectory(), c.directory);
    EXPECT_EQ(handoff().returnItemOffset(), ItemPosition(*CurrentMenuSet, item));
    EXPECT_NE(handoff().returnItemOffset(), 0u);
  }
}

TEST_F(LaunchTest, TheEnvironmentSwitchAsksForAtLeast240Bytes) {
  EXPECT_GE(Interpreter().environmentSize, kMinimumEnvironment);
  EXPECT_NE(Interpreter().comspec, nullptr);
}

TEST_F(LaunchTest, ATailLongerThanTheCommandBufferIsRefused) {
  // 79 characters fit; one more does not.
  const std::string fits(79 - EnvironmentSwitch().size(), 'a');
  // The empty directory field keeps directory changes out of this test, leaving the tail's length
  // as the only difference between the two runs. With a ten-character switch, `fits` is 69
  // characters long.
  EXPECT_EQ(Run(AddProgram("Fits", (",N," + fits).c_str())), -2);
  EXPECT_EQ(CommandLeft(), EnvironmentSwitch() + fits);

  // The run that fitted filled both fields; clearing them lets the zeros checked below prove that
  // the refused launch wrote neither.
  handoff().commandBuffer()[0] = 0;
  handoff().setReturnItemOffset(0);
  screen_->Keys({key::kEsc});
  EXPECT_EQ(Run(AddProgram("Too long", (",N," + fits + "a").c_str())), 0);
  EXPECT_EQ(handoff().commandBuffer()[0], 0);
  EXPECT_EQ(handoff().returnItemOffset(), 0u);
  bool shown = false;
  // Esc has already answered the message by the time Run returns, so it is looked for in the
  // recorded screens and not on the present one.
  for (const testing::ScreenCells& cells : screen_->Snapshots()) {
    for (int row = 0; row < 25; ++row) {
      shown |= DialogScreen::Text(cells, row).find("That command is too long to run.") !=
               std::string::npos;
    }
  }
  EXPECT_TRUE(shown);
}

TEST_F(LaunchTest, AProgramDirectoryThatCannotBeEnteredStopsTheLaunch) {
  screen_->Keys({key::kEsc});
  EXPECT_EQ(Run(AddProgram("Missing", "C:\\NOPE,N,date")), 0);
  EXPECT_EQ(handoff().commandBuffer()[0], 0);
  EXPECT_EQ(CurrentDirectory(), "C:\\");
  EXPECT_TRUE(screen_->AllInputTaken());
  // A forward slash is refused before DOS is asked, and reported as a path
  // that is not there.
  screen_->Keys({key::kEsc});
  EXPECT_EQ(Run(AddProgram("Slash", "C:/WP,N,date")), 0);
  EXPECT_EQ(handoff().commandBuffer()[0], 0);
  EXPECT_TRUE(screen_->AllInputTaken());
}

// The answer 1 means done without leaving the shell, unlike 0 for a failed item and -2 for a
// launch.
TEST_F(LaunchTest, AProgramItemWithoutACommaOnlyChangesDirectory) {
  EXPECT_EQ(Run(AddProgram("Directory only", "C:\\WP")), 1);
  EXPECT_EQ(handoff().commandBuffer()[0], 0);
  EXPECT_EQ(CurrentDirectory(), "C:\\WP");
}

TEST_F(LaunchTest, TheClosingWipeLeavesAPlainBlankScreen) {
  // The screen is first filled with X in attribute 1F, so a cell that the wipe missed would show
  // up in the text or attribute check.
  TheVideo().attribute = 0x1F00;
  FillScreen('X');
  EXPECT_EQ(Run(AddProgram("Program", ",N,date")), -2);
  const testing::ScreenCells now = screen_->Now();
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(DialogScreen::Text(now, row), std::string(80, ' '));
    EXPECT_EQ(DialogScreen::Attributes(now, row), Repeated("07", 80));
  }
}

// Its program leaves without the wipe, on a blank screen all the same, so
// that the program's output is not written over the menu.
TEST_F(LaunchTest, ANestedListRunsUpToItsFirstProgramWithoutTheWipe) {
  // The list is the only item of the main menu, and its four members hang from data.items. They
  // are linked before BuildMenu runs, since the program's position is compared later.
  MenuItem* list = NewItem(kNestedListItem, "List");
  MenuItem* dialog = NewItem(kCommandItem, "DIALOG");
  MenuItem* cd = NewItem(kCommandItem, "cd   C:\\DOCS");
  MenuItem* program = NewItem(kProgramItem, "List them", ",Y,ls -l");
  // This item has its own directory and command, so running it would change both the tail and the
  // current directory checked below.
  MenuItem* never = NewItem(kProgramItem, "Never", "C:\\WP,N,never");
  list->data.items = dialog;
  dialog->next = cd;
  cd->next = program;
  program->next = never;
  CurrentMenuSet->rootMenu->firstItem = list;
  BuildMenu(CurrentMenuSet->rootMenu, Numbering::kRenumber);

  TheVideo().attribute = 0x1F00;
  FillScreen('X');
  EXPECT_EQ(Run(list), -2);
  EXPECT_EQ(CommandLeft(), EnvironmentSwitch() + "ls -l");
  EXPECT_EQ(CurrentDirectory(), "C:\\DOCS");
  // The position kept for the return is that of the program inside the list, not that of the list
  // item that was chosen.
  EXPECT_EQ(handoff().returnItemOffset(), ItemPosition(*CurrentMenuSet, program));
  EXPECT_TRUE(InListFlag());
  const testing::ScreenCells now = screen_->Now();
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(DialogScreen::Text(now, row), std::string(80, ' '));
    EXPECT_EQ(DialogScreen::Attributes(now, row), Repeated("07", 80));
  }
}

// The second item could launch and would give -2, so the answer 0 shows that the list ended at the
// missing directory.
TEST_F(LaunchTest, ANestedListStopsAtAnItemThatFails) {
  MenuItem* list = NewItem(kNestedListItem, "List");
  MenuItem* failing = NewItem(kProgramItem, "Missing", "C:\\NOPE,N,date");
  MenuItem* after = NewItem(kProgramItem, "After", ",N,after");
  list->data.items = failing;
  failing->next = after;
  screen_->Keys({key::kEsc});
  EXPECT_EQ(Run(list), 0);
  EXPECT_EQ(handoff().commandBuffer()[0], 0);
}

TEST_F(LaunchTest, CommandItemsByKeyword) {
  struct Case {
    const char* name;
    const char* directoryAfter;
  };
  // Keywords match in either case and may be followed by more text. An unknown keyword still
  // answers 1 and leaves the directory alone.
  const Case cases[] = {
      {"dialog", "C:\\"},
      {"Dialog something", "C:\\"},
      {"unknown word", "C:\\"},
      {"CD C:\\WP", "C:\\WP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(DosChangeDir("\\"));
    EXPECT_EQ(Run(NewItem(kCommandItem, c.name)), 1);
    EXPECT_EQ(CurrentDirectory(), c.directoryAfter);
  }
  // "file" opens the file manager to choose a file: Escape answers 0.
  screen_->Keys({key::kEsc});
  EXPECT_EQ(Run(NewItem(kCommandItem, "file *.TXT")), 0);
  EXPECT_TRUE(screen_->AllInputTaken());
  // A failing "cd" is reported and still answers 1, so a list goes on; a
  // "cd" without an argument tries "*.*".
  for (const char* name : {"cd C:\\NOPE", "cd", "cd C:/WP"}) {
    SCOPED_TRACE(name);
    // One Esc is queued for each pass, and the check that it was taken shows that the failure did
    // put up a box, which the answer 1 alone would not tell.
    screen_->Keys({key::kEsc});
    EXPECT_EQ(Run(NewItem(kCommandItem, name)), 1);
    EXPECT_TRUE(screen_->AllInputTaken());
  }
}

// TEST_F needs a fixture that can be built without arguments, so the DOS version is fixed here in
// a subclass.
class LaunchUnderDos2Test : public LaunchTest {
 protected:
  LaunchUnderDos2Test() : LaunchTest({2, 11}) {}
};

// The item is the same as the first row of the directory table above; only the DOS version
// differs, and the tail then starts directly with "/C ".
TEST_F(LaunchUnderDos2Test, TheTailHasNoEnvironmentSwitch) {
  EXPECT_EQ(Run(AddProgram("Program", "C:\\WP,Y,WP.EXE /X")), -2);
  EXPECT_EQ(CommandLeft(), "/C WP.EXE /X");
}

}  // namespace
}  // namespace korvane
