// Diskettes written by the FAT12 driver, checked by the host's own FAT tools
// (dosfstools and mtools), and files those tools write, read by the driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/machine.h"
#include "tests/support/fat12_image.h"
#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

using korvane::testing::FormattedDiskette;
using korvane::testing::HostRun;
using korvane::testing::RunHostProgram;
using korvane::testing::ScratchDirectory;
using korvane::testing::TestMachine;

// The host path of a tool, or empty when it is not installed.
std::string Tool(const std::string& name) {
  // The search goes through these four directories in order and takes the first executable match.
  // PATH is not consulted, so a tool installed elsewhere counts as missing.
  for (const char* directory : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
    std::string path = directory + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

korvane::testing::HostRunResult RunTool(const std::string& tool,
                                        std::vector<std::string> arguments) {
  HostRun run;
  run.program = tool;
  run.arguments = std::move(arguments);
  // With this set, mtools skips most of its sanity checks on the disk's geometry, so it does not
  // turn an image down before the test can look at it.
  run.environment["MTOOLS_SKIP_CHECK"] = "1";
  return RunHostProgram(run);
}

// The image file is the meeting point: the driver works on it as drive A: and the host tools open
// it by path. A test gets a freshly formatted image of the parameter's type in its own scratch
// directory.
class DisketteToolsTest : public ::testing::TestWithParam<DisketteType> {
 protected:
  void SetUp() override {
    fsck_ = Tool("fsck.fat");
    mdir_ = Tool("mdir");
    mcopy_ = Tool("mcopy");
    // One missing tool is enough to skip. GTEST_SKIP returns from SetUp, and the test body is then
    // not run.
    if (fsck_.empty() || mdir_.empty() || mcopy_.empty()) {
      GTEST_SKIP() << "skipped: fsck.fat (dosfstools) and mdir/mcopy (mtools) are not installed";
    }
    std::vector<uint8_t> image = FormattedDiskette(GetParam());
    scratch_.WriteFile("disk.img", std::string(image.begin(), image.end()));
  }

  // fsck.fat's report when it finds something to mend, else empty.
  std::string Fsck() {
    // With -n the tool only reports and neither asks nor repairs, so the check leaves the image as
    // it was. Returning the report lets a failed comparison with "" print what is wrong.
    auto result = RunTool(fsck_, {"-n", image()});
    return result.exit_code == 0 ? std::string() : result.output;
  }

  std::string image() const { return scratch_.PathOf("disk.img"); }

  MachineOptions Options() const {
    MachineOptions options;
    options.drives = "A=" + image() + ";C=" + scratch_.path();
    return options;
  }

  std::string fsck_, mdir_, mcopy_;
  ScratchDirectory scratch_;
};

TEST_P(DisketteToolsTest, WhatTheDriverWritesPassesTheHostTools) {
  {
    TestMachine test(Options());
    Dos& dos = test.dos();
    // A failed ASSERT_TRUE in here leaves only the lambda; the test itself goes on with the next
    // call.
    auto write = [&](const char* path, size_t bytes) {
      auto handle = dos.Create(path, 0);
      ASSERT_TRUE(handle.ok()) << path;
      std::string data(bytes, 'k');
      // A DOS write takes a 16-bit count, so larger files go out in pieces: 70000 bytes become
      // 30000, 30000 and 10000.
      for (size_t done = 0; done < bytes; done += 30000) {
        uint16_t n = static_cast<uint16_t>(std::min<size_t>(30000, bytes - done));
        EXPECT_EQ(dos.Write(handle.value, data.data(), n).value, n);
      }
      EXPECT_TRUE(dos.Close(handle.value).ok());
    };
    ASSERT_TRUE(dos.MakeDirectory("A:\\GAMES").ok());
    ASSERT_TRUE(dos.MakeDirectory("A:\\GAMES\\SAVES").ok());
    write("A:\\README.TXT", 3000);
    write("A:\\GAMES\\CHESS.EXE", 70000);
    write("A:\\GAMES\\SAVES\\ONE.SAV", 10);
    write("A:\\GONE.TMP", 5000);
    // With the dot entries, SAVES and CHESS.EXE this makes 44 entries of 32 bytes, or 1408 bytes.
    // That is more than the 512 or 1024 bytes of a cluster on these formats, so the directory has
    // to grow.
    for (int i = 0; i < 40; ++i) write(("A:\\GAMES\\F" + std::to_string(i)).c_str(), 100);
    ASSERT_TRUE(dos.Delete("A:\\GONE.TMP").ok());
    // Moving a directory to another parent also changes what its ".." entry has to refer to.
    ASSERT_TRUE(dos.Rename("A:\\GAMES\\SAVES", "A:\\SAVES").ok());
    ASSERT_TRUE(dos.Rename("A:\\README.TXT", "A:\\GAMES\\READ.ME").ok());
    auto handle = dos.Open("A:\\GAMES\\CHESS.EXE", 2);
    ASSERT_TRUE(handle.ok());
    // A write of zero bytes sets the file's length to the current position. Here it cuts CHESS.EXE
    // from 70000 to 1500 bytes and must free the clusters behind that point.
    EXPECT_EQ(dos.Seek(handle.value, 1500, 0).value, 1500u);
    EXPECT_EQ(dos.Write(handle.value, "", 0).value, 0);
    EXPECT_TRUE(dos.Close(handle.value).ok());
    ASSERT_TRUE(dos.SetAttributes("A:\\GAMES\\READ.ME", kAttributeReadOnly).ok());
    // The even numbers go and the odd ones stay, which leaves gaps between live directory entries.
    for (int i = 0; i < 40; i += 2) {
      ASSERT_TRUE(dos.Delete(("A:\\GAMES\\F" + std::to_string(i)).c_str()).ok());
    }
  }
  // The inner scope has ended, so the machine is gone and the tools see what it left in the file.
  EXPECT_EQ(Fsck(), "");
  // In mtools "::" stands for the image named by -i, here its root directory.
  auto root = RunTool(mdir_, {"-i", image(), "::"});
  EXPECT_EQ(root.exit_code, 0) << root.output;
  EXPECT_NE(root.output.find("GAMES"), std::string::npos) << root.output;
  EXPECT_NE(root.output.find("SAVES"), std::string::npos) << root.output;
  EXPECT_EQ(root.output.find("GONE"), std::string::npos) << root.output;
  auto games = RunTool(mdir_, {"-i", image(), "::GAMES"});
  // mdir pads the name to eight columns before the extension. The sizes show the cut to 1500 bytes
  // and that READ.ME kept its 3000 through the move.
  EXPECT_NE(games.output.find("CHESS    EXE      1500"), std::string::npos) << games.output;
  EXPECT_NE(games.output.find("READ     ME       3000"), std::string::npos) << games.output;
  EXPECT_NE(games.output.find("F39"), std::string::npos) << games.output;
  EXPECT_EQ(games.output.find("F38"), std::string::npos) << games.output;
}

TEST_P(DisketteToolsTest, TheDriverReadsWhatTheHostToolsWrite) {
  // The file is 5003 bytes long, spans several clusters and has a distinct tail, so a wrong
  // cluster chain or a lost end shows up in the comparison.
  scratch_.WriteFile("host.txt", std::string(5000, 'm') + "end");
  auto copied = RunTool(mcopy_, {"-i", image(), scratch_.PathOf("host.txt"), "::FROMHOST.TXT"});
  ASSERT_EQ(copied.exit_code, 0) << copied.output;
  TestMachine test(Options());
  Dos& dos = test.dos();
  auto handle = dos.Open("A:\\FROMHOST.TXT", 0);
  ASSERT_TRUE(handle.ok()) << handle.error;
  // The buffer is larger than the file, so the count also shows that reading stops at the file's
  // end and not at a cluster's.
  std::string back(6000, '\0');
  auto n = dos.Read(handle.value, back.data(), 6000);
  EXPECT_EQ(n.value, 5003);
  back.resize(n.value);
  EXPECT_EQ(back, std::string(5000, 'm') + "end");
  EXPECT_TRUE(dos.Close(handle.value).ok());
  // The driver's changes next to what mcopy wrote keep the disk sound.
  handle = dos.Create("A:\\MINE.TXT", 0);
  ASSERT_TRUE(handle.ok());
  EXPECT_EQ(dos.Write(handle.value, "mine", 4).value, 4);
  EXPECT_TRUE(dos.Close(handle.value).ok());
  // This frees a cluster chain that mcopy laid out, not the driver.
  EXPECT_TRUE(dos.Delete("A:\\FROMHOST.TXT").ok());
  EXPECT_EQ(Fsck(), "");
}

// Long names that other systems keep beside the short ones go with the
// short name when it is deleted or renamed, so that no part is left over.
TEST_P(DisketteToolsTest, LongNamesOfOtherSystemsGoWithTheirEntry) {
  scratch_.WriteFile("A long name.txt", "one");
  scratch_.WriteFile("Another long name.txt", "two");
  // Neither name fits the 8.3 form, so mcopy stores long name entries along with a generated short
  // name.
  for (const char* name : {"A long name.txt", "Another long name.txt"}) {
    auto copied = RunTool(mcopy_, {"-i", image(), scratch_.PathOf(name), "::"});
    ASSERT_EQ(copied.exit_code, 0) << copied.output;
  }
  {
    TestMachine test(Options());
    Dos& dos = test.dos();
    ASSERT_TRUE(dos.MakeDirectory("A:\\KEPT").ok());
    // The short name drops the spaces and keeps six letters before the number: "A long name.txt"
    // becomes ALONGN~1.TXT.
    EXPECT_TRUE(dos.Delete("A:\\ALONGN~1.TXT").ok());
    EXPECT_TRUE(dos.Rename("A:\\ANOTHE~1.TXT", "A:\\KEPT\\TWO.TXT").ok());
  }
  // Long name entries left without their short entry would be reported here.
  EXPECT_EQ(Fsck(), "");
  auto listed = RunTool(mdir_, {"-i", image(), "::KEPT"});
  EXPECT_NE(listed.output.find("TWO      TXT         3"), std::string::npos) << listed.output;
  EXPECT_EQ(listed.output.find("long name"), std::string::npos) << listed.output;
}

// The types differ in FAT size, cluster size and root directory size, so the same steps meet
// different layouts.
INSTANTIATE_TEST_SUITE_P(Types, DisketteToolsTest,
                         ::testing::Values(DisketteType::k360K, DisketteType::k720K,
                                           DisketteType::k1200K, DisketteType::k1440K));

}  // namespace
}  // namespace platform
