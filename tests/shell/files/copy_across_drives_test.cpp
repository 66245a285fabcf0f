#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "shell/config/config.h"
#include "shell/files/file_manager.h"
#include "shell/services/dos_services.h"
#include "tests/shell/files/file_manager_fixture.h"
#include "tests/support/fat12_image.h"
#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"

namespace korvane::testing {
namespace {

constexpr KeyCode kAltC = 0x2E00;
constexpr KeyCode kAltM = 0x3200;

// D: as the file manager's tests have it, with E: a second drive in memory
// of `eFree` bytes.
class AcrossDrivesTest : public FileManagerTest {
 protected:
  explicit AcrossDrivesTest(uint32_t eFree = 1 << 20) {
    auto drive = std::make_unique<platform::MemoryDrive>(platform::FileStamp{}, eFree);
    e_ = drive.get();
    screen_.machine().dos().Mount(4, std::move(drive));
    AddText("SRC\\A.TXT", "alpha", {1995, 4, 3, 10, 20});
    AddText("SRC\\BIG.DAT", std::string(3000, 'b'));
    (void)screen_.machine().dos().SetAttributes("D:\\SRC\\A.TXT", 0x21);
    (void)screen_.machine().dos().ChangeDirectory("D:\\SRC");
  }

  // Selects both files of D:\SRC, runs `command` and chooses E:\ by typing
  // its name into the chooser's field; then `answers`, and out.
  void BothToE(KeyCode command, std::initializer_list<KeyCode> answers) {
    screen_.Keys({key::kDown, key::kAltS, key::kAltS, command, key::kCtrlBackspace});
    screen_.Type("E:\\\r");
    screen_.Keys({key::kF10});
    screen_.Keys(answers);
    screen_.Keys({key::kEsc, key::kEnter, key::kEsc});
    OpenFileManager("*.*", false);
  }

  platform::MemoryDrive* e_ = nullptr;
};

TEST_F(AcrossDrivesTest, MoveCopiesThenDeletesAndKeepsTheAttributes) {
  BothToE(kAltM, {});
  EXPECT_EQ(e_->Contents("A.TXT"), "alpha");
  EXPECT_EQ(e_->Contents("BIG.DAT"), std::string(3000, 'b'));
  EXPECT_FALSE(Exists("SRC\\A.TXT"));
  EXPECT_FALSE(Exists("SRC\\BIG.DAT"));
  const platform::DosResult<uint8_t> attributes =
      screen_.machine().dos().GetAttributes("E:\\A.TXT");
  ASSERT_TRUE(attributes.ok());
  EXPECT_EQ(attributes.value & 0x01, 0x01);
  EXPECT_TRUE(EverShown(screen_, "Directories in E:\\*.*"));
}

class SmallDriveTest : public AcrossDrivesTest {
 protected:
  SmallDriveTest() : AcrossDrivesTest(1000) {}
};

TEST_F(SmallDriveTest, ADiskFullLeavesNoPartialFileAndNothingLost) {
  BothToE(kAltM, {key::kEsc});
  EXPECT_TRUE(EverShown(screen_, "The disk is full."));
  // A.TXT went over; BIG.DAT did not fit and left nothing behind, and its
  // source stays.
  EXPECT_EQ(e_->Contents("A.TXT"), "alpha");
  EXPECT_FALSE(screen_.machine().dos().GetAttributes("E:\\BIG.DAT").ok());
  EXPECT_EQ(Contents("SRC\\BIG.DAT"), std::string(3000, 'b'));
}

// The host folder of the test, made before the machine that maps it.
struct ScratchHolder {
  ScratchDirectory scratch_;
};

// One host directory seen as two drives: the same file under two names.
class SameHostFileTest : public ScratchHolder, public MenuScreenTest {
 protected:
  SameHostFileTest() : MenuScreenTest(Options(scratch_)) {
    scratch_.WriteFile("A.TXT", "precious");
    scratch_.MakeDirectory("SUB");
    (void)screen_.machine().dos().ChangeDirectory("D:\\");
    screen_.machine().dos().SelectDrive(3);
    TheShellConfig().sortOrder = kSortByName;
    std::snprintf(TheShellConfig().dateTemplate, 12, "mm-dd-yy");
    std::snprintf(TheShellConfig().timeTemplate, 12, "hh:mma");
  }
  static platform::MachineOptions Options(const ScratchDirectory& scratch) {
    platform::MachineOptions options;
    options.drives = "D=" + scratch.path() + ";E=" + scratch.path();
    return options;
  }
};

TEST_F(SameHostFileTest, CopyingAFileOntoItselfIsRefused) {
  // D:\ holds SUB and A.TXT; copy A.TXT to E:\, which is the same folder.
  screen_.Keys({key::kDown, key::kAltS, kAltC, key::kCtrlBackspace});
  screen_.Type("E:\\\r");
  screen_.Keys({key::kF10, key::kEsc, key::kEsc, key::kEnter});
  OpenFileManager("*.*", false);
  EXPECT_TRUE(
      EverShown(screen_, "The destination directory must be different from the source directory."));
  EXPECT_EQ(scratch_.ReadFile("A.TXT"), "precious");
  EXPECT_TRUE(screen_.AllInputTaken());
}

}  // namespace
}  // namespace korvane::testing

namespace korvane::testing {
namespace {

// A: is a 360 KB diskette image (the machine's only diskette drive) beside
// drive D: in memory.
class DisketteCopyTest : public ScratchHolder, public FileManagerTest {
 protected:
  DisketteCopyTest() : FileManagerTest(1 << 20, Options(scratch_)) {
    // The service layer learns the number of diskette drives here.
    InstallHandlers();
    AddText("SRC\\SMALL.DAT", std::string(200'000, 's'));
    AddText("SRC\\LARGE.DAT", std::string(300'000, 'l'));
    (void)screen_.machine().dos().ChangeDirectory("D:\\SRC");
  }
  ~DisketteCopyTest() override { RestoreHandlers(); }
  static platform::MachineOptions Options(const ScratchDirectory& scratch) {
    const std::vector<uint8_t> image = FormattedDiskette(platform::DisketteType::k360K);
    std::ofstream(scratch.PathOf("a.img"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    platform::MachineOptions options;
    options.drives = "A=" + scratch.PathOf("a.img") + ":360K";
    return options;
  }
};

TEST_F(DisketteCopyTest, AFullDisketteAsksForAnotherAndCopiesTheFileAgain) {
  // LARGE.DAT, SMALL.DAT: both to A:\. LARGE goes first and fits; SMALL
  // then does not: Enter copies it again from its start (onto the same,
  // still full diskette), Esc gives up.
  screen_.Keys({key::kDown, key::kAltS, key::kAltS, kAltC, key::kCtrlBackspace});
  screen_.Type("A:\\\r");
  screen_.Keys({key::kF10, key::kEnter, key::kEsc, key::kEsc, key::kEnter});
  OpenFileManager("*.*", false);
  EXPECT_TRUE(EverShown(screen_, "The disk is full.  Insert another disk before proceeding."));
  platform::Dos& dos = screen_.machine().dos();
  EXPECT_TRUE(dos.GetAttributes("A:\\LARGE.DAT").ok());
  EXPECT_FALSE(dos.GetAttributes("A:\\SMALL.DAT").ok());
  EXPECT_EQ(Contents("SRC\\SMALL.DAT").size(), 200'000u);
  EXPECT_TRUE(screen_.AllInputTaken());
  // The partial file left no lost clusters behind.
  HostRun fsck;
  fsck.program = "/usr/sbin/fsck.fat";
  fsck.arguments = {"-n", scratch_.PathOf("a.img")};
  if (access(fsck.program.c_str(), X_OK) == 0) {
    const HostRunResult result = RunHostProgram(fsck);
    EXPECT_EQ(result.exit_code, 0) << result.output;
  }
}

TEST_F(DisketteCopyTest, TheOneDisketteDriveIsAskedForAsDriveB) {
  // SMALL.DAT to B:, the phantom of the one diskette drive: the prompt for
  // the disk of B: comes once, when the chooser moves there.
  screen_.Keys({key::kDown, key::kDown, key::kAltS, kAltC, key::kCtrlBackspace});
  screen_.Type("B:\\\r");
  screen_.Keys({key::kEnter, key::kF10, key::kAltU, key::kEsc});
  OpenFileManager("*.*", false);
  EXPECT_TRUE(EverShown(screen_, "Insert disk for drive B."));
  EXPECT_TRUE(EverShown(screen_, "Directories in B:\\*.*"));
  EXPECT_TRUE(screen_.machine().dos().GetAttributes("A:\\SMALL.DAT").ok());
  EXPECT_TRUE(screen_.AllInputTaken());
}

}  // namespace
}  // namespace korvane::testing

namespace korvane::testing {
namespace {

// A: holds a blank diskette (an image file not made yet).
class BlankDisketteTest : public ScratchHolder, public FileManagerTest {
 protected:
  BlankDisketteTest() : FileManagerTest(1 << 20, Options(scratch_)) { InstallHandlers(); }
  ~BlankDisketteTest() override { RestoreHandlers(); }
  static platform::MachineOptions Options(const ScratchDirectory& scratch) {
    platform::MachineOptions options;
    options.drives = "A=" + scratch.PathOf("blank.img") + ":360K";
    return options;
  }
};

// The drive check of a typed drive prefix speaks of the diskette, and Esc
// there ends the processing with the list as it was.
TEST_F(BlankDisketteTest, TypingTheDriveShowsTheDriveCheck) {
  // Typed at the list, over the name of the highlighted entry.
  for (const char* typed : {"A:\r", "A:\\\r"}) {
    SCOPED_TRACE(typed);
    screen_.Type(typed);
    screen_.Keys({key::kEsc, key::kEsc});
    OpenFileManager("*.*", false);
    EXPECT_TRUE(EverShown(screen_, "Can't access the diskette in drive A."));
    EXPECT_TRUE(EverShown(screen_, "The disk is not formatted."));
    EXPECT_TRUE(EverShown(screen_, "Insert a different diskette before proceeding."));
    EXPECT_FALSE(EverShown(screen_, "Can't change to that directory."));
    EXPECT_TRUE(screen_.AllInputTaken());
  }
}

}  // namespace
}  // namespace korvane::testing
