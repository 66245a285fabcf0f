// The file commands on real host files: drive C: is a scratch folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "shell/files/file_manager.h"
#include "tests/shell/files/file_manager_fixture.h"
#include "tests/support/scratch_directory.h"

namespace korvane::testing {
namespace {

constexpr KeyCode kAltC = 0x2E00;
constexpr KeyCode kAltD = 0x2000;
constexpr KeyCode kAltM = 0x3200;

struct HostFolder {
  ScratchDirectory scratch_;
};

// C:\ holds DST (with a directory A.TXT in it), FULL (not empty) and SRC
// (A.TXT and B.TXT, dated 1 May 1995 at noon); the file list opens on SRC.
class HostFilesTest : public HostFolder, public FileManagerTest {
 protected:
  HostFilesTest() : FileManagerTest(1 << 20, Options(scratch_)) {
    scratch_.WriteFile("src/a.txt", "host a");
    scratch_.WriteFile("src/b.txt", "host b");
    scratch_.MakeDirectory("dst/a.txt");
    scratch_.WriteFile("full/x.txt", "x");
    for (const char* name : {"src/a.txt", "src/b.txt"}) {
      utimbuf times{kStamp, kStamp};
      utime(scratch_.PathOf(name).c_str(), &times);
    }
    screen_.machine().dos().SelectDrive(2);
    (void)screen_.machine().dos().ChangeDirectory("C:\\SRC");
  }
  static platform::MachineOptions Options(const ScratchDirectory& scratch) {
    platform::MachineOptions options;
    options.drives = "C=" + scratch.path();
    return options;
  }
  long MTime(const std::string& relative) const {
    struct stat st {};
    return stat(scratch_.PathOf(relative).c_str(), &st) == 0 ? static_cast<long>(st.st_mtime) : -1;
  }
  static constexpr time_t kStamp = 799'329'600;  // 1 May 1995, 12:00 UTC (an even second)
};

TEST_F(HostFilesTest, ADirectoryInTheWayAndAMoveOnTheHost) {
  // .., A.TXT, B.TXT: copy A.TXT to DST (the chooser at C:\: DST, FULL,
  // SRC), where a directory has its name; then move B.TXT there.
  screen_.Keys({key::kDown, key::kAltS, kAltC, key::kAltS, key::kF10, key::kF10, key::kAltU});
  screen_.Keys({key::kDown, key::kAltS, kAltM, key::kAltS, key::kF10, key::kEsc});
  OpenFileManager("*.*", false);
  EXPECT_TRUE(EverShown(screen_, "C:\\DST\\A.TXT already exists."));
  EXPECT_TRUE(scratch_.Exists("dst/a.txt/"));
  EXPECT_EQ(scratch_.ReadFile("dst/b.txt"), "host b");
  EXPECT_FALSE(scratch_.Exists("src/b.txt"));
  EXPECT_EQ(MTime("dst/b.txt"), kStamp);
  EXPECT_TRUE(screen_.AllInputTaken());
}

TEST_F(HostFilesTest, ADirectoryThatIsNotEmptyStays) {
  (void)screen_.machine().dos().ChangeDirectory("C:\\");
  // DST, FULL, SRC: FULL is the second entry.
  screen_.Keys({key::kDown, key::kF3, '1', kAltD, key::kEnter, key::kEsc, key::kAltU, key::kEsc});
  OpenFileManager("*.*", false);
  EXPECT_TRUE(EverShown(screen_, "You can't delete directory C:\\FULL"));
  EXPECT_TRUE(EverShown(screen_, "because it isn't empty."));
  EXPECT_EQ(scratch_.ReadFile("full/x.txt"), "x");
  EXPECT_TRUE(screen_.AllInputTaken());
}

}  // namespace
}  // namespace korvane::testing
