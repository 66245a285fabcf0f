#include <gtest/gtest.h>

#include <cstring>

#include "shell/config/config.h"
#include "shell/files/file_commands.h"
#include "shell/files/file_manager.h"
#include "tests/shell/files/file_manager_fixture.h"

namespace korvane::testing {
namespace {

class FileListScreenTest : public FileManagerTest {
 protected:
  // Opens the file manager on the current directory and leaves it with
  // Esc; the screen it showed is Last().
  void OpenAndLeave(std::initializer_list<KeyCode> keys = {}) {
    screen_.Keys(keys);
    screen_.Keys({key::kEsc});
    OpenFileManager("*.*", false);
  }
};

TEST_F(FileListScreenTest, TheWholeScreenRowByRow) {
  AddFile("README.TXT", 1234);
  AddFile("A", 5, {1991, 12, 25, 9, 30});
  AddDirectory("WORK");
  OpenAndLeave();
  const ScreenCells& s = screen_.Last();
  const char* box = "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1";
  const std::string rows[] = {
      "F1-Help  F2-File operations  F3-Directory operations  F4-Display options        ",
      "",
      std::string(box) + "                 Files in D:\\*.*                ",
      std::string(box) + "                                                ",
      std::string(box) + " Directory or filename: KORVANE                 ",
      std::string(box) + "    File          Date       Time       Size    ",
      std::string(box) + " \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2" +
          "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4" +
          "\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 ",
      std::string(box) + " \x10 " + Boxed("KORVANE      |  1-01-90 |  12:00a  |<DIR>    "),
      std::string(box) + "   " + Boxed("WORK         |  1-01-90 |  12:00a  |<DIR>    "),
      std::string(box) + "   " + Boxed("A            | 12-25-91 |   9:30a  |       5 "),
      std::string(box) + "   " + Boxed("README  .TXT |  3-05-90 |   2:07p  |    1234 "),
      std::string(box) + "   " + Boxed("             |          |          |         "),
  };
  for (int row = 1; row <= 11; ++row) {
    if (rows[row - 1].empty()) continue;
    SCOPED_TRACE(row);
    EXPECT_EQ(DialogScreen::TextAt(s, 0, row, static_cast<int>(rows[row - 1].size())),
              rows[row - 1]);
  }
  EXPECT_EQ(At(s, 19, 13, 48),
            " \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4"
            "\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4"
            "\xC4\xC4\xC4\xC4\xC4\xC4 ");
  EXPECT_EQ(At(s, 20, 13, 48), "  2 files             Total selected:        0  ");
  EXPECT_EQ(At(s, 21, 13, 48), "  2 <DIR>s                 Free space:  1047040 ");
  // The highlighted entry in the highlight colour, its box characters too;
  // the others in the item colour with the box characters apart.
  const std::string highlighted = DialogScreen::Attributes(s, 7).substr(2 * 17, 2 * 44);
  EXPECT_EQ(highlighted, std::string(88, '0').replace(0, 88, highlighted));
  EXPECT_NE(DialogScreen::Attributes(s, 8).substr(2 * 17, 2), highlighted.substr(0, 2));
}

TEST_F(FileListScreenTest, CountersOfEmptyDirectoriesAndHiddenOnes) {
  AddDirectory("EMPTY");
  AddFile("ONE.TXT", 10);
  struct Case {
    const char* what;
    const char* directory;
    bool hidden;
    const char* files;
    const char* directories;
  };
  const Case cases[] = {
      {"an empty subdirectory", "D:\\EMPTY", false, "  0 files      ", "  1 <DIR>      "},
      {"one file, two directories", "D:\\", false, "  1 file       ", "  2 <DIR>s     "},
      {"directories hidden", "D:\\", true, "  1 file       ", "  <DIR>s hidden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TheShellConfig().directoriesHidden = c.hidden ? 1 : 0;
    (void)screen_.machine().dos().ChangeDirectory(c.directory);
    OpenAndLeave();
    EXPECT_EQ(At(screen_.Last(), 20, 13, 15), c.files);
    EXPECT_EQ(At(screen_.Last(), 21, 13, 15), c.directories);
  }
}

TEST_F(FileListScreenTest, AnEmptyRootCountsNothing) {
  auto drive = std::make_unique<platform::MemoryDrive>();
  screen_.machine().dos().Mount(4, std::move(drive));
  screen_.machine().dos().SelectDrive(4);
  OpenAndLeave();
  EXPECT_EQ(At(screen_.Last(), 20, 13, 15), "  0 files      ");
  EXPECT_EQ(At(screen_.Last(), 21, 13, 15), "  0 <DIR>s     ");
  EXPECT_EQ(At(screen_.Last(), 3, 13, 48), "                 Files in E:\\*.*                ");
  EXPECT_EQ(At(screen_.Last(), 5, 13, 48), " Directory or filename:                         ");
}

// Figures wider than their field show the largest value that fits: the
// free space of a large disk, and a selected total past a billion bytes.
TEST_F(FileListScreenTest, FiguresTooWideForTheirFieldShowTheLargestThatFits) {
  screen_.machine().dos().Mount(4, std::make_unique<platform::MemoryDrive>(
                                       platform::FileStamp{0, (1 << 5) | 1}, 0xFFFFFFFFu));
  screen_.machine().dos().SelectDrive(4);
  OpenAndLeave();
  EXPECT_EQ(At(screen_.Last(), 21, 40, 20), "Free space:999999999");

  ResetTotal();
  AddToTotal(600'000'000);
  AddToTotal(600'000'000);
  EXPECT_STREQ(TheFileManager().totalSelected, "999999999");
}

TEST_F(FileListScreenTest, ALongPathIsShortenedFromTheFront) {
  const std::string deep = "FIRSTDIR\\SECONDIR\\THIRDDIR\\FOURTHDI\\FIFTHDIR";
  AddDirectory(deep);
  (void)screen_.machine().dos().ChangeDirectory(("D:\\" + deep).c_str());
  OpenAndLeave();
  EXPECT_EQ(At(screen_.Last(), 3, 13, 48), "  Files in (...)\\THIRDDIR\\FOURTHDI\\FIFTHDIR\\*.* ");
}

TEST_F(FileListScreenTest, TheListScrollsAndTheFieldFollowsTheHighlight) {
  for (int i = 0; i < 14; ++i) AddFile("F" + std::to_string(10 + i) + ".TXT", 1);
  OpenAndLeave({key::kCtrlEnd});
  // KORVANE and 14 files: the last one on the last row, its name in the
  // field.
  EXPECT_EQ(ListRow(screen_.Last(), 10).substr(0, 15), "\x10 F23     .TXT ");
  EXPECT_EQ(At(screen_.Last(), 5, 13, 32), " Directory or filename: F23.TXT ");
}

TEST_F(FileListScreenTest, EnterOnADirectoryOpensItAndTheFieldTakesPaths) {
  AddFile("WORK\\INSIDE.TXT", 3);
  AddFile("WORK\\DEEP\\LOW.DOC", 4);
  AddFile("TOP.TXT", 2);
  // Down to WORK, Enter; then type "DEEP" into the field; then "..\*.TXT";
  // then a pattern that is not valid.
  screen_.Keys({key::kDown, key::kEnter});
  screen_.Keys({key::kCtrlBackspace});
  screen_.Type("DEEP\r");
  screen_.Keys({key::kCtrlBackspace});
  screen_.Type("..\\..\\*.TXT\r");
  screen_.Keys({key::kCtrlBackspace});
  screen_.Type("A+B*\r");
  screen_.Keys({key::kEsc, key::kCtrlBackspace});
  screen_.Type("W*\\*.TXT\r");
  screen_.Keys({key::kEsc, key::kEsc});
  OpenFileManager("*.*", false);
  EXPECT_TRUE(EverShown(screen_, "Files in D:\\WORK\\*.*"));
  EXPECT_TRUE(EverShown(screen_, "Files in D:\\WORK\\DEEP\\*.*"));
  EXPECT_TRUE(EverShown(screen_, "Files in D:\\*.TXT"));
  EXPECT_TRUE(EverShown(screen_, "This is not a valid path or wildcard specification."));
  EXPECT_TRUE(Shows(screen_.Last(), "Files in D:\\*.TXT"));
  EXPECT_TRUE(Shows(screen_.Last(), Boxed("TOP     .TXT |")));
  EXPECT_FALSE(Shows(screen_.Last(), "LOW"));
  EXPECT_TRUE(screen_.AllInputTaken());
}

}  // namespace
}  // namespace korvane::testing

namespace korvane::testing {
namespace {

TEST_F(FileListScreenTest, PickModeHandsTheChosenFileBack) {
  AddFile("SUB\\ONE.TXT", 1);
  AddFile("SUB\\TWO.DOC", 2);
  // The pattern shows only .TXT files; Enter on SUB opens it, Enter on a
  // file chooses it.
  screen_.Keys({key::kDown, key::kEnter, key::kDown, key::kEnter});
  EXPECT_EQ(OpenFileManager("*.TXT", true), key::kEnter);
  EXPECT_STREQ(PickedFileName(), "D:\\SUB\\ONE.TXT");
  EXPECT_TRUE(EverShown(screen_, "Files in D:\\SUB\\*.TXT"));
  EXPECT_FALSE(EverShown(screen_, "TWO"));
  EXPECT_TRUE(screen_.AllInputTaken());
}

}  // namespace
}  // namespace korvane::testing

namespace korvane::testing {
namespace {

// A PC with little memory, so that a large directory does not fit.
class SmallMemoryTest : public FileManagerTest {
 protected:
  SmallMemoryTest() : FileManagerTest(1 << 20, Options()) {}
  static platform::MachineOptions Options() {
    platform::MachineOptions options;
    options.memory_kb = 96;
    return options;
  }
};

TEST_F(SmallMemoryTest, ADirectoryTooLargeShowsWhatFits) {
  for (int i = 0; i < 2000; ++i) drive_->AddFile("BIG\\F" + std::to_string(i) + ".TXT", "");
  (void)screen_.machine().dos().ChangeDirectory("D:\\BIG");
  screen_.Keys({key::kEnter, key::kEsc});
  OpenFileManager("*.*", false);
  EXPECT_TRUE(EverShown(screen_, "There is not enough memory to display all"));
  EXPECT_TRUE(EverShown(screen_, "the items in the directory.  Korvane will"));
  EXPECT_TRUE(EverShown(screen_, "display as many as it can."));
  // The list shows the entries that were read, sorted.
  const std::string files = At(screen_.Last(), 20, 13, 15);
  EXPECT_NE(files, "  2000 files   ") << files;
  EXPECT_TRUE(Shows(screen_.Last(), Boxed("F0      .TXT |")));
  EXPECT_TRUE(screen_.AllInputTaken());
}

}  // namespace
}  // namespace korvane::testing

namespace korvane::testing {
namespace {

TEST_F(FileListScreenTest, ChangeCurrentDirectoryTakesAPath) {
  AddFile("SUB\\IN.TXT", 1);
  AddFile("TOP.TXT", 1);
  // F3, "Change current directory" (7): a directory that is not there, a
  // file name and a pattern in a directory that is not there (each a text
  // that is not valid, said once), then SUB.
  screen_.Keys({key::kF3, '7'});
  screen_.Type("NOWHERE\r");
  screen_.Keys({key::kEsc, key::kCtrlBackspace});
  screen_.Type("TOP.TXT\r");
  screen_.Keys({key::kEsc, key::kCtrlBackspace});
  screen_.Type("NOWHERE\\*.TXT\r");
  screen_.Keys({key::kEsc, key::kCtrlBackspace});
  screen_.Type("SUB\r");
  screen_.Keys({key::kEsc});
  OpenFileManager("*.*", false);
  EXPECT_TRUE(EverShown(screen_, "Change current directory"));
  EXPECT_TRUE(EverShown(screen_, "This is not a valid path or wildcard specification."));
  EXPECT_FALSE(EverShown(screen_, "Can't change to that directory."));
  EXPECT_TRUE(Shows(screen_.Last(), "Files in D:\\SUB\\*.*"));
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(FileListScreenTest, HidingAndShowingDirectories) {
  AddFile("A.TXT", 1);
  AddDirectory("SUB");
  // F4: "Hide directories" (1), then "Show directories" (2).
  screen_.Keys({key::kF4, '1', key::kF4, '2', key::kEsc});
  OpenFileManager("*.*", false);
  const auto& seen = screen_.InputScreens();
  const ScreenCells& hidden = seen[2];
  EXPECT_EQ(At(hidden, 21, 13, 15), "  <DIR>s hidden");
  EXPECT_FALSE(Shows(hidden, "SUB"));
  EXPECT_EQ(DialogScreen::Text(hidden, 1).substr(0, 52),
            "F1-Help  F2-File operations" + std::string(25, ' '));
  const ScreenCells& shown = screen_.Last();
  EXPECT_TRUE(Shows(shown, Boxed("SUB          |")));
  EXPECT_EQ(At(shown, 21, 13, 15), "  2 <DIR>s     ");
  EXPECT_EQ(TheShellConfig().directoriesHidden, 0);
  EXPECT_TRUE(Exists("KORVANE\\KORVANE.CFG"));
  EXPECT_TRUE(screen_.AllInputTaken());
}

}  // namespace
}  // namespace korvane::testing

namespace korvane::testing {
namespace {

// The file manager with a mouse.
class FileListMouseTest : public FileManagerTest {
 protected:
  FileListMouseTest() : FileManagerTest(1 << 20, Options()) {}
  static platform::MachineOptions Options() {
    platform::MachineOptions options;
    options.mouse = 1;
    return options;
  }
};

TEST_F(FileListMouseTest, AClickOnTheFieldEditsItAndAClickOnAnEntryOpensIt) {
  AddFile("SUB\\IN.TXT", 1);
  // The field of the file list lies on row 6 from column 38: a click there
  // edits it, so that Esc only leaves the field. Then a click on SUB, the
  // second entry (row 10), opens it.
  screen_.Click(40, 5);
  screen_.Keys({key::kEsc});
  screen_.Click(20, 9);
  screen_.Keys({key::kEsc});
  OpenFileManager("*.*", false);
  EXPECT_TRUE(Shows(screen_.Last(), "Files in D:\\SUB\\*.*"));
  EXPECT_TRUE(screen_.AllInputTaken());
}

}  // namespace
}  // namespace korvane::testing
