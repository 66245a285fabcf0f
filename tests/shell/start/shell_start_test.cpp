// Whole runs of the shell: the menu set name as the loader hands it over,
// the exits with their codes and messages, and the way back to the item
// that started a program.

#include "shell/start/shell_start.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/frontend/screen_text.h"
#include "shell/help/help_file.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/recovery.h"
#include "shell/services/shell_state.h"
#include "shell/ui/help_context.h"
#include "shell/ui/memory.h"
#include "tests/support/shell_start_fixture.h"

namespace korvane {
namespace {

using testing::ShellStartTest;

constexpr char kOneProgram[] = "program Date = ,N,date\n";

struct NameCase {
  const char* loaderName;
  const char* folder;   // where the set file lies ("" = C:\)
  const char* setFile;  // its DOS name
  const char* resolved;
  const char* setDir;
  bool clockOff;
};

TEST_F(ShellStartTest, TheLoadersNameIsResolvedAndWrittenBack) {
  const NameCase cases[] = {
      {"", "", "KORVANE.SET", "KORVANE.SET", "C:\\", false},
      {"-t", "", "KORVANE.SET", "KORVANE.SET", "C:\\", true},
      {"WORK -t", "", "WORK.SET", "WORK.SET", "C:\\", true},
      {"WORK.MNU  ", "", "WORK.MNU", "WORK.MNU", "C:\\", false},
      {"MENUS\\WORK", "menus", "WORK.SET", "WORK.SET", "C:\\MENUS", false},
      {"C:\\MENUS\\WORK.SET", "menus", "WORK.SET", "WORK.SET", "C:\\MENUS", false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.loaderName + "\"");
    WriteSet(c.folder, c.setFile, kOneProgram);
    Boot();
    SetLoaderName(c.loaderName);
    EXPECT_EQ(RunShell(), 0);
    EXPECT_STREQ(handoff().menuSetName(), c.resolved);
    EXPECT_STREQ(handoff().menuSetDir(), c.setDir);
    EXPECT_EQ(TheShell().clockOffOption, c.clockOff);
    EXPECT_STREQ(handoff().startDir(), "C:\\");
    EXPECT_STREQ(handoff().fileManagerDir(), "C:\\");
  }
}

TEST_F(ShellStartTest, ASetOnlyInTheProgramDirectoryIsFoundThere) {
  dir_.MakeDirectory("korvane");
  dir_.CopyIn(dir_.PathOf("KORVANE.CFG"), "korvane/KORVANE.CFG");
  dir_.CopyIn(dir_.PathOf("KORVANE.HLP"), "korvane/KORVANE.HLP");
  dir_.MakeDirectory("work");
  WriteSet("korvane", "KORVANE.SET", kOneProgram);
  Boot("work", "C:\\KORVANE\\KORVANE.OVL");
  EXPECT_EQ(RunShell(), 0);
  EXPECT_STREQ(handoff().menuSetDir(), "C:\\KORVANE");
  EXPECT_STREQ(handoff().startDir(), "C:\\WORK");
  EXPECT_STREQ(TheShell().menuSetPath, "C:\\KORVANE\\KORVANE.SET");
}

TEST_F(ShellStartTest, ExitCodesAndTheirMessages) {
  // Started by hand: an Error box, then the message on the cleared screen.
  WriteSet("", "KORVANE.SET", kOneProgram);
  Boot();
  Keys({key::kEsc});
  EXPECT_EQ(RunShellByHand(), 254);
  EXPECT_TRUE(Shown("You must run KORVANE."));
  EXPECT_TRUE(Shown("ZUM:Korvane Version 1.00"));

  // A set that is nowhere, or a name that is not a file name.
  for (const char* name : {"NOSUCH", "BAD*NAME", "TOO.MANY.DOTS"}) {
    SCOPED_TRACE(name);
    Boot();
    SetLoaderName(name);
    Keys({key::kEsc});
    EXPECT_EQ(RunShell(), 255);
    EXPECT_TRUE(Shown("Korvane can't find the menu set."));
    EXPECT_TRUE(Shown("ZUM:Korvane Version 1.00"));
    EXPECT_EQ(LastRow(0), std::string(80, ' '));
  }
}

// A directory part on another drive that cannot be entered: the set is not
// found, and the drive that was current is current again when the shell
// ends.
TEST_F(ShellStartTest, AMissingDirectoryOnAnotherDriveLeavesTheCurrentDrive) {
  WriteSet("", "KORVANE.SET", kOneProgram);
  dir_.MakeDirectory("d");
  moreDrives_ = ";D=" + dir_.PathOf("d");
  Boot();
  SetLoaderName("D:\\NOPE\\WORK");
  Keys({key::kEsc});
  EXPECT_EQ(RunShell(), 255);
  EXPECT_EQ(machine().dos().GetCurrentDrive(), 2);
  // The failed change is what the report tells.
  EXPECT_TRUE(Shown("Can't find directory D:\\NOPE "));
}

TEST_F(ShellStartTest, FatalStartUpErrorsAreWrittenOnAPlainScreen) {
  struct Case {
    const char* what;
    void (*spoil)(testing::ScratchDirectory&);
    const char* message;
    bool reported;  // a file-error box comes first
  };
  const Case cases[] = {
      {"no configuration", [](testing::ScratchDirectory& dir) { dir.WriteFile("KORVANE.CFG", ""); },
       "Korvane can't run without a valid configuration file.", false},
      {"too little memory",
       [](testing::ScratchDirectory& dir) {
         std::string config = dir.ReadFile("KORVANE.CFG");
         config[50] = '\xFF';
         config[51] = '\xFF';
         dir.WriteFile("KORVANE.CFG", config);
       },
       "You don't have enough memory to run ZUM:Korvane.", false},
      {"no help file",
       [](testing::ScratchDirectory& dir) {
         dir.WriteFile("KORVANE.HLP", "");
         std::remove(dir.PathOf("KORVANE.HLP").c_str());
       },
       "You don't have enough memory to run ZUM:Korvane.", true},
  };
  WriteSet("", "KORVANE.SET", kOneProgram);
  const std::string config = dir_.ReadFile("KORVANE.CFG");
  const std::string help = dir_.ReadFile("KORVANE.HLP");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.WriteFile("KORVANE.CFG", config);
    dir_.WriteFile("KORVANE.HLP", help);
    c.spoil(dir_);
    Boot();
    if (c.reported) Keys({key::kEsc});
    EXPECT_EQ(RunShell(), 253);
    const std::string message = c.message;
    EXPECT_EQ(LastRow(0), message + std::string(80 - message.size(), ' '));
    EXPECT_EQ(LastAttributes(0), [] {
      std::string plain;
      for (int i = 0; i < 80; ++i) plain += "07";
      return plain;
    }());
    EXPECT_EQ(LastRow(1), std::string(80, ' '));
  }
}

// A help file whose header asks for more lines than memory holds costs only
// the help: the shell starts, and F1 says so.
TEST_F(ShellStartTest, AHelpLineCountBeyondTheMemoryLeavesTheShell) {
  WriteSet("", "KORVANE.SET", kOneProgram);
  std::string help = dir_.ReadFile("KORVANE.HLP");
  help[13] = help[14] = '\xFF';
  dir_.WriteFile("KORVANE.HLP", help);
  Boot();
  Keys({key::kF1});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("No help available"));
  EXPECT_FALSE(Shown("not enough memory"));
}

// A set with a program three submenus deep, between two others.
constexpr char kDeepSet[] =
    "program Top = ,N,top\n"
    "submenu One\n"
    "  submenu Two\n"
    "    submenu Three\n"
    "      program First = ,N,first\n"
    "      program Second = C:\\DEEP,%c,second --flag\n"
    "      program Third = ,N,third\n"
    "    end\n"
    "  end\n"
    "end\n";

std::string DeepSet(char pause) {
  std::string text = kDeepSet;
  text.replace(text.find("%c"), 2, std::string(1, pause));
  return text;
}

TEST_F(ShellStartTest, ComingBackLandsOnTheItemThreeSubmenusDown) {
  for (const char pause : {'N', 'Y'}) {
    SCOPED_TRACE(pause);
    dir_.MakeDirectory("deep");
    WriteSet("", "KORVANE.SET", DeepSet(pause));
    Boot();
    // "2" opens One, "1" Two, "1" Three, "2" starts Second.
    Keys({'2', '1', '1', '2'});
    EXPECT_EQ(RunShell(), 2);
    const uint8_t* command = handoff().commandBuffer();
    const std::string tail(reinterpret_cast<const char*>(command + 1), command[0]);
    EXPECT_NE(tail.find("/C second --flag"), std::string::npos) << tail;
    EXPECT_NE(handoff().returnItemOffset(), 0u);

    machine().console().frames.clear();
    // The next run: the pause line (for Y) waits for a key; the script then ends.
    if (pause == 'Y') {
      Pause();
      Keys({key::kEnter});
    }
    EXPECT_EQ(RunShell(), 0) << LastRow(0);
    EXPECT_EQ(Shown("Press any key to return to Korvane"), pause == 'Y');
    const Menu* menu = TheNavigation().currentMenu;
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->parentItem, nullptr);
    EXPECT_STREQ(menu->parentItem->name, "Three");
    EXPECT_EQ(menu->cursorIndex, 1);
    EXPECT_STREQ(TheNavigation().title, "Three");
    EXPECT_FALSE(TheShell().topLevel);
    // Back in the directory that was current at the first start.
    EXPECT_STREQ(TheShell().currentPath, "C:\\");
  }
}

TEST_F(ShellStartTest, ComingBackFromANestedListLandsOnTheList) {
  WriteSet("", "KORVANE.SET",
           "program Top = ,N,top\n"
           "list Both\n"
           "  command dialog\n"
           "  program Listed = ,N,listed\n"
           "end\n");
  Boot();
  Keys({'2'});
  ASSERT_EQ(RunShell(), 2);
  EXPECT_EQ(RunShell(), 0);
  const Menu* menu = TheNavigation().currentMenu;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->parentItem, nullptr);
  EXPECT_EQ(menu->cursorIndex, 1);
  EXPECT_TRUE(TheShell().topLevel);
}

TEST_F(ShellStartTest, NoItemAtTheReturnPositionLeavesAsAltX) {
  dir_.MakeDirectory("deep");
  WriteSet("", "KORVANE.SET", DeepSet('N'));
  Boot();
  Keys({'2', '1', '1', '2'});
  ASSERT_EQ(RunShell(), 2);
  handoff().setReturnItemOffset(handoff().returnItemOffset() + 1);
  EXPECT_EQ(RunShell(), 0);
  EXPECT_EQ(handoff().commandBuffer()[0], 0);
}

TEST_F(ShellStartTest, RunningOutOfMemoryRestartsInTheSameMenu) {
  dir_.MakeDirectory("deep");
  WriteSet("", "KORVANE.SET", DeepSet('Y'));
  Boot();
  Keys({'2', '1', '1', '2'});
  ASSERT_EQ(RunShell(), 2);
  const uint32_t second = handoff().returnItemOffset();
  machine().console().frames.clear();

  // Up moves the highlight from Second to First; at the next look for
  // input every allocation fails, as when memory is used up.
  bool failed = false;
  machine().console().onPoll = [&] {
    const Menu* menu = TheNavigation().currentMenu;
    if (failed || menu == nullptr || menu->cursorIndex != 0) return;
    failed = true;
    for (;;) (void)MemAlloc(60000);
  };
  // Enter answers the pause line, Esc the box about the memory.
  Pause();
  Keys({key::kEnter, key::kUp, key::kEsc});
  EXPECT_EQ(RunShell(), 0);
  machine().console().onPoll = nullptr;
  EXPECT_TRUE(failed);
  EXPECT_TRUE(Shown("There is not enough memory available to do this operation"));
  // No pause line after the restart.
  bool restarted = false;
  for (const auto& frame : machine().console().frames) {
    for (const std::string& row : platform::ScreenTextRows(frame.data())) {
      if (row.find("not enough memory available") != std::string::npos) restarted = true;
      if (restarted) {
        EXPECT_EQ(row.find("Press any key to return"), std::string::npos);
      }
    }
  }
  const Menu* menu = TheNavigation().currentMenu;
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->parentItem, nullptr);
  EXPECT_STREQ(menu->parentItem->name, "Three");
  EXPECT_EQ(menu->cursorIndex, 0);
  EXPECT_FALSE(TheShell().warmRestart);
  // The position kept for the restart was that of First, the item
  // highlighted: its block (record, counted name, counted command) ends
  // where Second's record starts.
  constexpr uint32_t kFirstBlock = 32 + (5 + 2) + (8 + 2);
  EXPECT_EQ(handoff().returnItemOffset(), second - kFirstBlock);
}

// Running out of memory while a Customer information page is shown: the
// restart starts from nothing but the hand-off block, so the words pushed on
// the way to the page are gone, and the help file of the first pass is
// closed before the restart opens it again (its handle serves the new one).
TEST_F(ShellStartTest, AnOutOfMemoryRestartKeepsNoHelpContextAndNoSecondHelpFile) {
  WriteSet("", "KORVANE.SET", kOneProgram);
  Boot();
  bool failed = false;
  uint16_t firstHelpFile = 0;
  machine().console().onPoll = [&] {
    if (failed || HelpContext().depth < 3) return;
    failed = true;
    firstHelpFile = TheHelpFile().stream;
    for (;;) (void)MemAlloc(60000);
  };
  // F4 opens Configuration, "5" Customer information, "1" its first topic;
  // Esc answers the memory box.
  Keys({key::kF4, '5', '1', key::kEsc});
  EXPECT_EQ(RunShell(), 0);
  machine().console().onPoll = nullptr;
  ASSERT_TRUE(failed);
  EXPECT_TRUE(Shown("There is not enough memory available to do this operation"));
  EXPECT_EQ(HelpContext().depth, 0);
  EXPECT_NE(firstHelpFile, 0);
  EXPECT_EQ(TheHelpFile().stream, firstHelpFile);
}

}  // namespace
}  // namespace korvane
