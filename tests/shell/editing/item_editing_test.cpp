// Adding and editing menu items in whole runs of the shell: the forms, the
// checks of the starting command with their messages, the program search,
// and the set file read back with the shell's reader.

#include "shell/editing/item_editing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "shell/menus/menu_screen.h"
#include "tests/shell/editing/editing_fixture.h"

namespace korvane {
namespace {

using testing::kAltA;
using testing::kAltE;

class ItemEditingTest : public testing::EditingTest {};

constexpr char kOneProgram[] = "program First = ,N,first\n";

TEST_F(ItemEditingTest, AddedProgramIsSavedBehindTheHighlightedItem) {
  dir_.WriteFile("bin/prog.exe", "");
  WriteSet("", "KORVANE.SET", kOneProgram + std::string("program Last = ,N,last\n"));
  Boot();
  // Alt-A, "1" Add a program.
  Keys({kAltA, '1'});
  FillProgramForm("My program", "PROG.EXE /X", "C:\\BIN", "y");
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("Add a program"));
  EXPECT_EQ(SetNow(),
            "program First = ,N,first\n"
            "program My program = C:\\BIN,Y,PROG.EXE /X\n"
            "program Last = ,N,last\n");
  ExpectRoundTrip();
}

// Each refusal shows its message and the form again with the user's text;
// Esc then leaves it, and the set is as it was.
TEST_F(ItemEditingTest, RefusedStartingCommandsLeaveTheSetAsItWas) {
  struct Case {
    const char* command;
    const char* directory;
    const char* pause;
    const char* message;
  };
  const Case cases[] = {
      {"WP?.EXE", "", "N", "You can't type a wildcard for the starting command."},
      {"W*", "C:\\BIN", "N", "You can't type a wildcard for the starting command."},
      {"PROG.EXE", "C:\\BIN", "X", "Pause must be Y or N"},
      {"WP.DOC", "", "N", "The starting command has an invalid extension."},
      {"NOPE.EXE", "C:\\BIN", "N", "The starting command can't be found"},
      {"nope", "C:\\BIN", "N", "The starting command can't be found"},
      {"/bin/sh", "C:\\NOWHERE", "N", "The starting command can't be found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    dir_.WriteFile("bin/prog.exe", "");
    WriteSet("", "KORVANE.SET", kOneProgram);
    const std::string before = dir_.ReadFile("korvane.set");
    Boot();
    Keys({kAltA, '1'});
    FillProgramForm("Name", c.command, c.directory, c.pause);
    // The error box, then the form with the text kept, left with Esc.
    Keys({key::kEsc});
    Pause();
    Keys({key::kEsc});
    EXPECT_EQ(RunShell(), 0);
    EXPECT_TRUE(Shown(c.message));
    EXPECT_TRUE(Shown(std::string("Starting command: ") + c.command));
    EXPECT_EQ(dir_.ReadFile("korvane.set"), before);
    EXPECT_FALSE(dir_.Exists("$$$.set"));
  }
}

TEST_F(ItemEditingTest, AProgramFoundAlongPathFillsInItsDirectory) {
  dir_.WriteFile("tools/prog.exe", "");
  dir_.WriteFile("more/prog.com", "");
  environment_ = {"PATH=" + dir_.PathOf("nothere") + ":" + dir_.PathOf("tools") + ":" +
                  dir_.PathOf("more")};
  WriteSet("", "KORVANE.SET", kOneProgram);
  Boot();
  Keys({kAltA, '1'});
  FillProgramForm("Prog", "prog -v", "", "N");
  // C:\TOOLS\PROG.EXE first: Y goes on to C:\MORE\PROG.COM, taken with N.
  Keys({key::kBackspace});
  Type("Y");
  Keys({key::kEnter});
  Keys({key::kEnter});
  // The form again, its directory filled in: Enter accepts it.
  Keys({key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("PROG.EXE"));
  EXPECT_TRUE(Shown("Continue searching (Y/N)? "));
  EXPECT_TRUE(Shown("Program directory: C:\\MORE"));
  EXPECT_EQ(SetNow(),
            "program First = ,N,first\n"
            "program Prog = C:\\MORE,N,prog -v\n");
}

// A program directory says where the program runs: a program that is not in
// it is looked for along PATH, as the command interpreter looks, and the
// item keeps the directory.
TEST_F(ItemEditingTest, AProgramOfPathRunsInTheDirectoryGiven) {
  struct Case {
    const char* command;
    const char* directory;
  };
  const Case cases[] = {
      {"vi notes.txt", "C:\\DOCS"},  // a host program: VI.EXE
      {"PROG.EXE /X", "C:\\DOCS"},
      {"prog", "C:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    dir_.WriteFile("docs/notes.txt", "");
    dir_.WriteFile("tools/vi", "");
    chmod(dir_.PathOf("tools/vi").c_str(), 0755);
    dir_.WriteFile("tools/prog.exe", "");
    environment_ = {"PATH=" + dir_.PathOf("nothere") + ":" + dir_.PathOf("tools")};
    WriteSet("", "KORVANE.SET", kOneProgram);
    Boot();
    Keys({kAltA, '1'});
    FillProgramForm("Edit", c.command, c.directory, "N");
    EXPECT_EQ(RunShell(), 0);
    EXPECT_FALSE(Shown("The starting command can't be found"));
    EXPECT_EQ(SetNow(), std::string(kOneProgram) + "program Edit = " + c.directory + ",N," +
                            c.command + "\n");
  }
  // A directory that is not there is no place to run in.
  WriteSet("", "KORVANE.SET", kOneProgram);
  Boot();
  Keys({kAltA, '1'});
  FillProgramForm("Edit", "vi notes.txt", "C:\\NOWHERE", "N");
  Keys({key::kEsc});
  Pause();
  Keys({key::kEsc});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("The starting command can't be found"));
  EXPECT_EQ(SetNow(), kOneProgram);
}

// Every item of the demo's first menu that names its directory passes Edit
// and Enter unchanged, with its programs along PATH.
TEST_F(ItemEditingTest, TheDemosItemsPassEditAndEnter) {
  std::ifstream file(std::string(KORVANE_SOURCE_DIR) + "/data/demo/DEMO.SET.txt");
  const std::string demo{std::istreambuf_iterator<char>(file), {}};
  ASSERT_FALSE(demo.empty());
  for (const char* program : {"top", "vi", "less", "sh", "man", "ls", "df", "who", "date", "cal"}) {
    dir_.WriteFile(std::string("tools/") + program, "");
    chmod(dir_.PathOf(std::string("tools/") + program).c_str(), 0755);
  }
  dir_.MakeDirectory("docs");
  environment_ = {"PATH=" + dir_.PathOf("tools")};
  // The first menu's items with a directory, by their place.
  for (const int item : {2, 3, 4}) {
    SCOPED_TRACE(item);
    WriteSet("", "KORVANE.SET", demo);
    const std::string before = SetNow();
    Boot();
    for (int down = 1; down < item; ++down) Keys({key::kDown});
    Keys({kAltE, key::kEnter});
    EXPECT_EQ(RunShell(), 0);
    EXPECT_TRUE(Shown("Edit a program item"));
    EXPECT_FALSE(Shown("The starting command can't be found"));
    EXPECT_EQ(SetNow(), before);
  }
  // Looking around, Clock and calendar, Today's date: a host path.
  WriteSet("", "KORVANE.SET", demo);
  const std::string before = SetNow();
  Boot();
  Keys({'6', '4', kAltE, key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("Starting command: /bin/date"));
  EXPECT_FALSE(Shown("Can't find directory"));
  EXPECT_EQ(SetNow(), before);
}

// A program named by a host path is the host's to find: the item keeps it
// as typed, with the directory given, which must be there.
TEST_F(ItemEditingTest, AHostPathIsTakenAsItStands) {
  struct Case {
    const char* command;
    const char* directory;
  };
  const Case cases[] = {
      {"/bin/date", ""},
      {"/usr/bin/python3.11 -V", "C:\\DOCS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    dir_.MakeDirectory("docs");
    WriteSet("", "KORVANE.SET", kOneProgram);
    Boot();
    Keys({kAltA, '1'});
    FillProgramForm("Host", c.command, c.directory, "N");
    EXPECT_EQ(RunShell(), 0);
    EXPECT_FALSE(Shown("Error"));
    EXPECT_EQ(SetNow(), std::string(kOneProgram) + "program Host = " + c.directory + ",N," +
                            c.command + "\n");
  }
}

// A drive's root on PATH is searched like any directory.
TEST_F(ItemEditingTest, ARootOnPathIsSearched) {
  dir_.WriteFile("work/notes.txt", "");
  dir_.WriteFile("d/tool.exe", "");
  moreDrives_ = ";D=" + dir_.PathOf("d");
  environment_ = {"PATH=" + dir_.PathOf("d")};
  WriteSet("", "KORVANE.SET", kOneProgram);
  Boot("work");
  Keys({kAltA, '1'});
  FillProgramForm("Tool", "tool", "", "N");
  Keys({key::kEnter, key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_EQ(SetNow(), std::string(kOneProgram) + "program Tool = D:\\,N,tool\n");
}

TEST_F(ItemEditingTest, TheCurrentDirectoryIsSearchedBeforePath) {
  dir_.WriteFile("wp.com", "");
  dir_.WriteFile("tools/wp.exe", "");
  environment_ = {"PATH=" + dir_.PathOf("tools")};
  WriteSet("", "KORVANE.SET", kOneProgram);
  Boot();
  Keys({kAltA, '1'});
  FillProgramForm("WP", "WP", "", "N");
  Keys({key::kEnter, key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("WP.COM"));
  EXPECT_FALSE(Shown("WP.EXE"));
  EXPECT_EQ(SetNow(), "program First = ,N,first\nprogram WP = C:\\,N,WP\n");
}

// A program of the host that a Linux user types is found along the host's
// PATH: no drive holds /usr/bin, so the host root has a letter of its own.
TEST_F(ItemEditingTest, AHostProgramIsFoundAlongTheHostPath) {
  environment_ = {"PATH=/usr/bin"};
  WriteSet("", "KORVANE.SET", kOneProgram);
  Boot();
  Keys({kAltA, '1'});
  FillProgramForm("Shell", "sh -c true", "", "N");
  Keys({key::kEnter, key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("SH.EXE"));
  EXPECT_EQ(SetNow(), "program First = ,N,first\nprogram Shell = D:\\USR\\BIN,N,sh -c true\n");
}

TEST_F(ItemEditingTest, EscapeAtTheDrivePrompt) {
  // With an extension the item is kept without a directory; without one
  // the form comes back with the directory empty.
  for (const char* command : {"MISSING.EXE", "missing"}) {
    SCOPED_TRACE(command);
    WriteSet("", "KORVANE.SET", kOneProgram);
    Boot();
    Keys({kAltA, '1'});
    FillProgramForm("Gone", command, "", "N");
    Keys({key::kEsc});
    if (std::string(command) == "missing") {
      Pause();
      Keys({key::kEsc});
    }
    EXPECT_EQ(RunShell(), 0);
    EXPECT_TRUE(Shown("Drive to search: C"));
    EXPECT_TRUE(Shown("searching the DOS path."));
    if (std::string(command) == "missing") {
      EXPECT_EQ(SetNow(), "program First = ,N,first\n");
    } else {
      EXPECT_EQ(SetNow(), "program First = ,N,first\nprogram Gone = ,N,MISSING.EXE\n");
    }
  }
}

TEST_F(ItemEditingTest, AWholeDriveIsSearchedDeepestFirstOnTheDriveNamed) {
  dir_.WriteFile("d/a/b/deep.bat", "");
  dir_.WriteFile("d/deep.exe", "");
  dir_.WriteFile("d/a/deep.txt", "");
  moreDrives_ = ";D=" + dir_.PathOf("d");
  WriteSet("", "KORVANE.SET", kOneProgram);
  Boot();
  Keys({kAltA, '1'});
  FillProgramForm("Deep", "deep", "", "N");
  // A drive that does not exist first, then D:.
  Keys({key::kBackspace});
  Type("q");
  Keys({key::kEnter, key::kEsc, key::kBackspace});
  Type("d");
  Keys({key::kEnter});
  // The walk looks for Escape before it searches each directory and drops
  // any other key: a moment without keys for each look (D:\A\B first).
  Pause();
  // D:\A\B\DEEP.BAT before D:\DEEP.EXE: Y, then N takes the root's.
  Keys({key::kBackspace});
  Type("y");
  Keys({key::kEnter});
  Pause();  // D:\A
  Pause();  // D:\ itself
  Keys({key::kEnter, key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("Q is not a valid drive."));
  EXPECT_TRUE(Shown("DEEP.BAT"));
  EXPECT_TRUE(Shown("D:\\A\\B"));
  EXPECT_EQ(SetNow(), "program First = ,N,first\nprogram Deep = D:\\,N,deep\n");
}

TEST_F(ItemEditingTest, AFifteenthItemIsRefusedBeforeAnyForm) {
  std::string fourteen;
  for (int i = 1; i <= 14; ++i) fourteen += "program P" + std::to_string(i) + " = ,N,p\n";
  WriteSet("", "KORVANE.SET", fourteen);
  Boot();
  Keys({kAltA, key::kEsc});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("You can't have more than 14 items on a menu."));
  EXPECT_FALSE(Shown("Add a program"));
}

TEST_F(ItemEditingTest, EditedItemsOfEveryKind) {
  dir_.WriteFile("bin/prog.exe", "");
  dir_.WriteFile("other.set", "");
  WriteSet("", "OTHER.SET", "");
  WriteSet("", "KORVANE.SET",
           "program Prog = ,y,PROG.EXE\n"
           "submenu Tools\n"
           "  program Inner = ,N,inner\n"
           "end\n"
           "link Other = OTHER.SET\n");
  Boot();
  // The program item: its empty directory shown empty, the pause flag kept.
  Keys({kAltE});
  Type("Renamed");
  Keys({key::kTab, key::kTab});
  Type("C:\\BIN");
  Keys({key::kEnter});
  // The submenu: its item and its title.
  Keys({key::kDown, kAltE, key::kCtrlBackspace});
  Type("Utilities");
  Keys({key::kEnter});
  // The linked set item: its name and its file name, which must exist.
  Keys({key::kDown, kAltE});
  Type("Elsewhere");
  Keys({key::kEnter});
  // The renamed submenu opens under its new title.
  Keys({key::kUp, key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("Pause after program finishes (Y/N)?: y"));
  EXPECT_TRUE(Shown("Menu set filename: OTHER.SET"));
  EXPECT_NE(LastRow(0).find("Utilities"), std::string::npos) << LastRow(0);
  EXPECT_EQ(SetNow(),
            "program Renamed = C:\\BIN,Y,PROG.EXE\n"
            "submenu Utilities\n"
            "  program Inner = ,N,inner\n"
            "link Elsewhere = OTHER.SET\n");
  ExpectRoundTrip();
}

TEST_F(ItemEditingTest, AddedSubmenuIsTitledAndOpens) {
  WriteSet("", "KORVANE.SET", kOneProgram);
  Boot();
  Keys({kAltA, '2'});
  Type("Games");
  Keys({key::kEnter, '2'});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_EQ(SetNow(), "program First = ,N,first\nsubmenu Games\n");
  // "2" opened it, under its title.
  EXPECT_NE(LastRow(0).find("Games"), std::string::npos) << LastRow(0);
  ExpectRoundTrip();
}

TEST_F(ItemEditingTest, AReadOnlySetTakesTheAddedItemBack) {
  WriteSet("", "KORVANE.SET", kOneProgram);
  const std::string before = dir_.ReadFile("korvane.set");
  Boot();
  ASSERT_EQ(chmod(dir_.PathOf("korvane.set").c_str(), 0444), 0);
  Keys({kAltA, '2'});
  Type("Games");
  Keys({key::kEnter, key::kEsc});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("The current menu set file can't be modified"));
  EXPECT_TRUE(Shown("because it is read-only."));
  EXPECT_EQ(TheNavigation().currentMenu->itemCount, 1);
  EXPECT_EQ(dir_.ReadFile("korvane.set"), before);
  EXPECT_FALSE(dir_.Exists("$$$.set"));
}

TEST_F(ItemEditingTest, AnEmptyStartingCommandIsPickedInTheFileManager) {
  dir_.WriteFile("bin/prog.exe", "");
  WriteSet("", "KORVANE.SET", kOneProgram);
  Boot();
  Keys({kAltA, '1'});
  FillProgramForm("Picked", "", "C:\\BIN", "N");
  // The file manager lists C:\BIN: "..", then PROG.EXE, picked with Enter;
  // the form comes back with it, and Enter takes it.
  Keys({key::kDown, key::kEnter, key::kEnter});
  EXPECT_EQ(RunShell(), 0);
  EXPECT_TRUE(Shown("Files in C:\\BIN\\*.*"));
  EXPECT_TRUE(Shown("Starting command: PROG.EXE"));
  EXPECT_EQ(SetNow(), "program First = ,N,first\nprogram Picked = C:\\BIN,N,PROG.EXE\n");
}

}  // namespace
}  // namespace korvane
