#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/memory_drive.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

using korvane::testing::ScratchDirectory;
using korvane::testing::TestMachine;

// Every path below `directory` ("C:"), as a walk with one search area per
// level finds them; directories end in a backslash. A walk deeper than any
// real tree here fails the test instead of running on.
void Walk(Dos& dos, const std::string& directory, int depth, std::set<std::string>& found) {
  ASSERT_LT(depth, 12) << "the walk does not end at " << directory;
  uint8_t area[find_area::kSize] = {};
  dos.SetTransferArea(area);
  std::string pattern = directory + "\\*.*";
  for (DosStatus s = dos.FindFirst(pattern.c_str(), kAttributeDirectory); s.ok();
       s = dos.FindNext()) {
    std::string name = reinterpret_cast<const char*>(area + find_area::kName);
    if (name[0] == '.') continue;
    std::string path = directory + "\\" + name;
    if (area[find_area::kAttribute] & kAttributeDirectory) {
      found.insert(path + "\\");
      Walk(dos, path, depth + 1, found);
      dos.SetTransferArea(area);
    } else {
      found.insert(path);
    }
  }
}

std::string DeviceOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
}

// A real host tree with links back up (to the directory itself, its parent,
// the drive's root, and two siblings that lead to each other), mount points
// of pseudo filesystems named by a test's own mount table, and a link into
// the host's real /proc.
class HostWalkTest : public ::testing::Test {
 protected:
  HostWalkTest() {
    scratch_.WriteFile("tree/a/one.txt", "1");
    scratch_.WriteFile("tree/b/two.txt", "2");
    scratch_.WriteFile("tree/proc/self.txt", "not real");
    scratch_.WriteFile("tree/kernel/power.txt", "not real");
    scratch_.WriteFile("tree/my disk/x.txt", "not real");
    scratch_.WriteFile("tree/data/three.txt", "3");
    scratch_.WriteFile("tree/run/four.txt", "4");
    symlink(".", scratch_.PathOf("tree/a/self").c_str());
    symlink("..", scratch_.PathOf("tree/a/up").c_str());
    symlink(scratch_.PathOf("tree").c_str(), scratch_.PathOf("tree/a/top").c_str());
    symlink("../b", scratch_.PathOf("tree/a/tob").c_str());
    symlink("../a", scratch_.PathOf("tree/b/toa").c_str());
    symlink("/proc", scratch_.PathOf("tree/procs").c_str());
    std::string tree = scratch_.PathOf("tree");
    std::ofstream(scratch_.PathOf("mountinfo"))
        << "26 32 " << DeviceOf("/proc") << " / /proc rw - proc proc rw\n"
        << "32 2 254:0 / / rw - ext4 /dev/vda rw\n"
        << "40 32 0:90 / " << tree << "/proc rw,nosuid shared:7 - proc proc rw\n"
        << "41 32 0:91 / " << tree << "/kernel rw - sysfs sysfs rw\n"
        << "42 32 0:92 / " << tree << "/my\\040disk rw - debugfs debugfs rw\n"
        << "43 32 254:1 / " << tree << "/data rw - ext4 /dev/vdb rw\n"
        << "44 32 0:93 / " << tree << "/run rw - tmpfs tmpfs rw\n";
  }

  MachineOptions Options() const {
    MachineOptions options;
    options.drives = "C=" + scratch_.PathOf("tree");
    options.host_directory = scratch_.PathOf("tree");
    options.mount_table = scratch_.PathOf("mountinfo");
    return options;
  }

  ScratchDirectory scratch_;
};

TEST_F(HostWalkTest, AWalkEndsAndVisitsRealFilesOnly) {
  TestMachine machine(Options());
  std::set<std::string> found;
  Walk(machine.dos(), "C:", 0, found);
  // A sibling reached through a link is walked once; the link back from it
  // to the directory on the way down is not followed. A filesystem that is
  // not a pseudo one, and a memory filesystem away from the system's
  // run-time directories, are walked as any directory.
  const std::set<std::string> expected = {
      "C:\\A\\",    "C:\\A\\ONE.TXT",      "C:\\A\\TOB\\", "C:\\A\\TOB\\TWO.TXT",
      "C:\\B\\",    "C:\\B\\TWO.TXT",      "C:\\B\\TOA\\", "C:\\B\\TOA\\ONE.TXT",
      "C:\\DATA\\", "C:\\DATA\\THREE.TXT", "C:\\RUN\\",    "C:\\RUN\\FOUR.TXT",
  };
  EXPECT_EQ(found, expected);
}

TEST_F(HostWalkTest, WhatIsLeftOutCannotBeReachedByNameEither) {
  TestMachine machine(Options());
  Dos& dos = machine.dos();
  for (const char* path : {"C:\\PROC", "C:\\KERNEL", "C:\\PROCS", "C:\\A\\UP", "C:\\A\\SELF",
                           "C:\\A\\TOP", "C:\\B\\TOA\\TOB"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(dos.ChangeDirectory(path).error, kErrorPathNotFound);
    EXPECT_EQ(dos.GetAttributes(path).error, kErrorFileNotFound);
  }
  EXPECT_EQ(dos.Open("C:\\PROC\\SELF.TXT", 0).error, kErrorPathNotFound);
  EXPECT_TRUE(dos.ChangeDirectory("C:\\B\\TOA").ok());
}

// The mounts of the pseudo filesystems that the host itself has at the top
// of its tree, from the real mount table.
std::set<std::string> HostPseudoMountsAtTheRoot() {
  std::ifstream table("/proc/self/mountinfo");
  std::set<std::string> names;
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, mount_point;
    fields >> id >> parent >> device >> root >> mount_point;
    for (const char* top : {"/proc", "/sys", "/dev", "/run"}) {
      if (mount_point == top) names.insert(mount_point.substr(1));
    }
  }
  return names;
}

TEST(HostRootTest, ADriveOverTheHostRootLeavesOutThePseudoFilesystems) {
  std::set<std::string> pseudo = HostPseudoMountsAtTheRoot();
  if (pseudo.empty()) GTEST_SKIP() << "the host has no pseudo filesystem mounted at its top";
  MachineOptions options;
  options.drives = "C=/";
  options.host_directory = "/";
  TestMachine machine(options);
  Dos& dos = machine.dos();
  uint8_t area[find_area::kSize] = {};
  dos.SetTransferArea(area);
  std::set<std::string> shown;
  for (DosStatus s = dos.FindFirst("C:\\*.*", kAttributeDirectory); s.ok(); s = dos.FindNext()) {
    shown.insert(reinterpret_cast<const char*>(area + find_area::kName));
  }
  EXPECT_TRUE(shown.count("ETC") == 1 || shown.count("USR") == 1);
  for (const std::string& name : pseudo) {
    std::string dos_name = name;
    for (char& c : dos_name) c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(shown.count(dos_name), 0u) << dos_name;
  }
}

// The answers that the file commands read the error code of: a directory
// taken for a file, a directory that is not empty, and a file that went
// away on the host after a search had shown it.
TEST_F(HostWalkTest, AnswersAsDosDoesWhereTheFileCommandsReadTheCode) {
  scratch_.WriteFile("tree/gone.txt", "soon gone");
  TestMachine machine(Options());
  Dos& dos = machine.dos();
  uint8_t area[find_area::kSize] = {};
  dos.SetTransferArea(area);
  ASSERT_TRUE(dos.FindFirst("C:\\GONE.TXT", 0).ok());
  unlink(scratch_.PathOf("tree/gone.txt").c_str());

  struct Case {
    const char* what;
    uint16_t error;
    uint16_t expected;
  };
  const Case cases[] = {
      {"open a directory to read", dos.Open("C:\\A", 0).error, kErrorAccessDenied},
      {"open a directory to write", dos.Open("C:\\A", 1).error, kErrorAccessDenied},
      {"open a linked directory", dos.Open("C:\\B\\TOA", 2).error, kErrorAccessDenied},
      {"create over a directory", dos.Create("C:\\A", 0).error, kErrorAccessDenied},
      {"remove a directory that is not empty", dos.RemoveDirectory("C:\\DATA").error,
       kErrorAccessDenied},
      {"open the gone file", dos.Open("C:\\GONE.TXT", 0).error, kErrorFileNotFound},
      {"delete the gone file", dos.Delete("C:\\GONE.TXT").error, kErrorFileNotFound},
      {"rename the gone file", dos.Rename("C:\\GONE.TXT", "C:\\NEW.TXT").error, kErrorFileNotFound},
      {"attributes of the gone file", dos.GetAttributes("C:\\GONE.TXT").error, kErrorFileNotFound},
      {"find the gone file", dos.FindFirst("C:\\GONE.TXT", 0).error, kErrorFileNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error, c.expected) << c.what;
  EXPECT_TRUE(scratch_.Exists("tree/data/three.txt"));
  EXPECT_FALSE(scratch_.Exists("tree/new.txt"));
}

TEST_F(HostWalkTest, TwoDosPathsOfOneHostFileAreTheSameFile) {
  symlink("a/one.txt", scratch_.PathOf("tree/alias.txt").c_str());
  MachineOptions options = Options();
  options.drives += ";D=" + scratch_.PathOf("tree/a");
  TestMachine machine(options);
  Dos& dos = machine.dos();
  auto memory = std::make_unique<MemoryDrive>();
  memory->AddFile("ONE.TXT", "1");
  dos.Mount(4, std::move(memory));
  struct Case {
    const char* path;
    const char* other_path;
    bool same;
  };
  const Case cases[] = {
      {"C:\\A\\ONE.TXT", "D:\\ONE.TXT", true},
      {"C:\\ALIAS.TXT", "d:\\one.txt", true},
      {"C:\\B\\TOA", "D:\\", true},
      {"C:\\A\\TOB\\TWO.TXT", "C:\\B\\TWO.TXT", true},
      {"C:\\A\\ONE.TXT", "C:\\B\\TWO.TXT", false},
      {"C:\\A\\ONE.TXT", "E:\\ONE.TXT", false},
      {"E:\\ONE.TXT", "E:\\ONE.TXT", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos.SameFile(c.path, c.other_path), c.same) << c.path << " and " << c.other_path;
  }
  EXPECT_FALSE(dos.SameFile("C:\\A\\ONE.TXT", "D:\\MISSING.TXT"));
  EXPECT_FALSE(dos.SameFile("C:\\NO\\ONE.TXT", "D:\\ONE.TXT"));
}

}  // namespace
}  // namespace platform
