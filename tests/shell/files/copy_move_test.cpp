#include <gtest/gtest.h>

#include "shell/config/config.h"
#include "shell/files/file_manager.h"
#include "tests/shell/files/file_manager_fixture.h"

namespace korvane::testing {
namespace {

constexpr KeyCode kAltC = 0x2E00;
constexpr KeyCode kAltM = 0x3200;

class CopyMoveTest : public FileManagerTest {
 protected:
  CopyMoveTest() {
    AddText("SRC\\A.TXT", "alpha", {1995, 4, 3, 10, 20});
    AddText("SRC\\B.TXT", "bravo!", {1996, 5, 6, 7, 8});
    AddDirectory("DEST");
    (void)screen_.machine().dos().ChangeDirectory("D:\\SRC");
  }

  // In D:\SRC (.., A.TXT, B.TXT): selects both files, starts `command`,
  // and in the chooser (at D:\: DEST, KORVANE, SRC) selects DEST and
  // presses F10; `answers` follow, then the file manager is left.
  void CopyBothToDest(KeyCode command, std::initializer_list<KeyCode> answers) {
    screen_.Keys({key::kDown, key::kAltS, key::kAltS, command});
    screen_.Keys({key::kAltS, key::kF10});
    screen_.Keys(answers);
    screen_.Keys({key::kEsc, key::kEnter});
    OpenFileManager("*.*", false);
  }

  // The DOS date and time of a file of the memory drive.
  uint32_t StampOf(const std::string& path) {
    uint8_t area[64];
    platform::Dos& dos = screen_.machine().dos();
    uint8_t* previous = dos.GetTransferArea();
    dos.SetTransferArea(area);
    EXPECT_TRUE(dos.FindFirst(("D:\\" + path).c_str(), 0).ok()) << path;
    dos.SetTransferArea(previous);
    return static_cast<uint32_t>(area[22] | area[23] << 8 | area[24] << 16 | area[25] << 24);
  }
};

TEST_F(CopyMoveTest, CopyKeepsBytesAndTimesAndTheSelection) {
  CopyBothToDest(kAltC, {});
  EXPECT_EQ(Contents("DEST\\A.TXT"), "alpha");
  EXPECT_EQ(Contents("DEST\\B.TXT"), "bravo!");
  EXPECT_EQ(StampOf("DEST\\A.TXT"), StampOf("SRC\\A.TXT"));
  EXPECT_EQ(StampOf("DEST\\B.TXT"), StampOf("SRC\\B.TXT"));
  EXPECT_EQ(Contents("SRC\\A.TXT"), "alpha");
  EXPECT_TRUE(EverShown(screen_, "Select a directory to copy files to, then press F10."));
  EXPECT_TRUE(EverShown(screen_, "Directories in D:\\*.*"));
  // Back in the file list the files are still selected.
  EXPECT_TRUE(EverShown(screen_, "You have files selected."));
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(CopyMoveTest, TheReplaceCheckAnswers) {
  struct Case {
    const char* what;
    std::initializer_list<KeyCode> answers;
    const char* a;
    const char* b;
  };
  const Case cases[] = {
      {"Enter replaces", {key::kEnter, key::kEnter}, "alpha", "bravo!"},
      {"F10 skips one", {key::kF10, key::kEnter}, "old a", "bravo!"},
      {"Esc cancels the rest", {key::kEsc}, "old a", "old b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddText("DEST\\A.TXT", "old a");
    AddText("DEST\\B.TXT", "old b");
    CopyBothToDest(kAltC, c.answers);
    EXPECT_EQ(Contents("DEST\\A.TXT"), c.a);
    EXPECT_EQ(Contents("DEST\\B.TXT"), c.b);
    EXPECT_TRUE(EverShown(screen_, "About to replace D:\\DEST\\A.TXT"));
    EXPECT_TRUE(screen_.AllInputTaken());
  }
}

TEST_F(CopyMoveTest, AReadOnlyTargetAndADirectoryInTheWayAreNeverReplaced) {
  AddText("DEST\\A.TXT", "keep");
  (void)screen_.machine().dos().SetAttributes("D:\\DEST\\A.TXT", 0x01);
  AddDirectory("DEST\\B.TXT");
  CopyBothToDest(kAltC, {key::kF10, key::kF10});
  EXPECT_EQ(Contents("DEST\\A.TXT"), "keep");
  EXPECT_TRUE(EverShown(screen_, "already exists as a read-only, hidden, or system file."));
  EXPECT_TRUE(EverShown(screen_, "D:\\DEST\\B.TXT already exists."));
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(CopyMoveTest, DestinationChecks) {
  // Six levels of eight-character names, then one of 66 and one of 67
  // characters of path.
  std::string base = "D:";
  for (int i = 0; i < 6; ++i) base += "\\LEVELNAM";
  const std::string sixtySix = base + "\\LEVEL.XYZ";
  const std::string sixtySeven = base + "\\LEVELN.XYZ";
  ASSERT_EQ(sixtySix.size(), 66u);
  ASSERT_EQ(sixtySeven.size(), 67u);
  AddDirectory(sixtySix.substr(3));
  AddDirectory(sixtySeven.substr(3));
  // In the chooser at D:\ (DEST, KORVANE, LEVELNAM, SRC): the source
  // directory itself, then two at once; then in the deep directory (..,
  // LEVEL.XYZ, LEVELN.XYZ) the path of 67, then the one of 66.
  screen_.Keys({key::kDown, key::kAltS, kAltC});
  screen_.Keys({key::kDown, key::kDown, key::kDown, key::kAltS, key::kF10, key::kEsc});
  screen_.Keys({key::kUp, key::kAltS, key::kF10, key::kEsc, key::kAltU});
  screen_.Keys({key::kCtrlBackspace});
  screen_.Type((base + "\r").c_str());
  screen_.Keys({key::kDown, key::kDown, key::kAltS, key::kF10, key::kEsc, key::kAltU});
  screen_.Keys({key::kUp, key::kAltS, key::kF10});
  screen_.Keys({key::kEsc, key::kEnter});
  OpenFileManager("*.*", false);
  EXPECT_TRUE(
      EverShown(screen_, "The destination directory must be different from the source directory."));
  EXPECT_TRUE(EverShown(screen_, "You can select only one destination directory."));
  EXPECT_TRUE(EverShown(screen_, "You can't copy files to that directory. The path is too long."));
  EXPECT_EQ(Contents(sixtySix.substr(3) + "\\A.TXT"), "alpha");
  EXPECT_FALSE(Exists(sixtySeven.substr(3) + "\\A.TXT"));
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(CopyMoveTest, MoveOnOneDriveRenamesAndTakesTheEntriesOut) {
  CopyBothToDest(kAltM, {});
  EXPECT_EQ(Contents("DEST\\A.TXT"), "alpha");
  EXPECT_FALSE(Exists("SRC\\A.TXT"));
  EXPECT_FALSE(Exists("SRC\\B.TXT"));
  // Nothing is selected any more: Esc leaves at once.
  EXPECT_FALSE(EverShown(screen_, "You have files selected."));
  EXPECT_FALSE(screen_.AllInputTaken());
}

}  // namespace
}  // namespace korvane::testing
