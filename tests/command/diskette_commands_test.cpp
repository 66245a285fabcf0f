// Internal commands on a FAT12 diskette image, checked with the host's own
// FAT tools after they ran and after they failed.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/command/command_session.h"
#include "tests/support/fat12_image.h"
#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"

namespace korvane::command {
namespace {

using korvane::testing::HostRun;
using korvane::testing::RunHostProgram;
using korvane::testing::ScratchDirectory;

// Full path of the first executable match, or empty if there is none. The search uses this fixed
// list and not PATH, which may lack the sbin directories.
std::string Tool(const std::string& name) {
  for (const char* directory : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
    std::string path = directory + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// Drive C is a host directory and A is a 360K image beside it, outside C so that listings of C
// don't show it. scratch_ is declared before session_, so the session is destroyed before the
// directory that it works on.
class DisketteCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test meets the
    // null session_.
    if (Tool("fsck.fat").empty() || Tool("mtype").empty()) {
      GTEST_SKIP() << "skipped: fsck.fat (dosfstools) and mtype (mtools) are not installed";
    }
    std::vector<uint8_t> image = korvane::testing::FormattedDiskette(platform::DisketteType::k360K);
    scratch_.WriteFile("disk.img", std::string(image.begin(), image.end()));
    scratch_.MakeDirectory("c");
    // T: holds the host's temporary directory, where pipes of a diskette go.
    session_ = std::make_unique<CommandSession>(
        "C=" + scratch_.PathOf("c") + ";A=" + scratch_.PathOf("disk.img") + ":360K;T=/tmp",
        scratch_.PathOf("c"));
  }

  // fsck.fat's report when it finds something to mend, else empty.
  std::string Fsck() {
    // With -n fsck.fat changes nothing on the image, so checking in the middle of a test does not
    // disturb what follows.
    HostRun run{Tool("fsck.fat"), {"-n", scratch_.PathOf("disk.img")}, {}, {}};
    auto result = RunHostProgram(run);
    return result.exit_code == 0 ? std::string() : result.output;
  }
  // A file of the diskette as mtools reads it.
  std::string Mtype(const std::string& name) {
    // mtools reads "::" as the image named by -i, so "::NOTE.TXT" is a file in its root.
    HostRun run{Tool("mtype"), {"-i", scratch_.PathOf("disk.img"), "::" + name}, {}, {}};
    // Makes mtools skip most of its sanity checks of the disk.
    run.environment["MTOOLS_SKIP_CHECK"] = "1";
    auto result = RunHostProgram(run);
    // The prefix keeps the output of a failed mtype from passing as a file's contents.
    return result.exit_code == 0 ? result.output : "(mtype failed) " + result.output;
  }
  // The raw bytes of the whole image, for comparing it before and after.
  std::string Image() { return scratch_.ReadFile("disk.img"); }

  ScratchDirectory scratch_;
  std::unique_ptr<CommandSession> session_;
};

TEST_F(DisketteCommands, FileCommandsLeaveADiskThatTheHostToolsRead) {
  scratch_.WriteFile("c/letter.txt", "Dear reader,\r\n");
  EXPECT_EQ(session_->Run("copy letter.txt a:"), "        1 file(s) copied\n");
  EXPECT_EQ(session_->Run("md a:\\backup"), "");
  EXPECT_EQ(session_->Run("copy letter.txt a:\\backup\\old.txt"), "        1 file(s) copied\n");
  // Renames the copy in the root only; the one in BACKUP must keep its name and contents.
  EXPECT_EQ(session_->Run("ren a:\\letter.txt note.txt"), "");
  EXPECT_EQ(Fsck(), "");
  EXPECT_EQ(Mtype("NOTE.TXT"), "Dear reader,\r\n");
  EXPECT_EQ(Mtype("BACKUP/OLD.TXT"), "Dear reader,\r\n");
  // Without /o the names come unsorted: the renamed file still stands before the directory made
  // after it.
  EXPECT_EQ(session_->Run("dir /b a:"), "NOTE.TXT\nBACKUP\n");
  std::string listing = session_->Run("dir a:\\backup");
  EXPECT_NE(listing.find(" Volume Serial Number is "), std::string::npos) << listing;
  EXPECT_NE(listing.find(" Directory of A:\\BACKUP\n"), std::string::npos) << listing;
  // 14 is the size of the letter on disk: 12 characters plus CR and LF.
  EXPECT_NE(listing.find("OLD      TXT        14 "), std::string::npos) << listing;
  // From here on the names carry no drive and rely on A being current.
  EXPECT_EQ(session_->Run("a:"), "");
  // Run drops the carriage returns, so the text ends in LF here, whereas Mtype above returns the
  // stored CR LF.
  EXPECT_EQ(session_->Run("type note.txt"), "Dear reader,\n");
  // rd refuses a directory that still holds files, so this has to come first.
  EXPECT_EQ(session_->Run("del backup\\*.txt"), "");
  EXPECT_EQ(session_->Run("rd backup"), "");
  EXPECT_EQ(Fsck(), "");
  EXPECT_EQ(session_->Run("dir /b"), "NOTE.TXT\n");
}

TEST_F(DisketteCommands, ACopyTooLargeForTheDiskLeavesItAndTheOldFileWhole) {
  scratch_.WriteFile("c/small.txt", "the old copy");
  // Puts an older BIG.BIN on the diskette, so that the failing copy below has something to lose.
  EXPECT_EQ(session_->Run("copy small.txt a:\\big.bin"), "        1 file(s) copied\n");
  // 400 * 1024 is 409600 bytes, more than the 368640 of a 360K diskette even when it is empty.
  scratch_.WriteFile("c/big.bin", std::string(400 * 1024, 'x'));
  EXPECT_EQ(session_->Run("copy big.bin a:"),
            "Insufficient disk space\n        0 file(s) copied\n");
  EXPECT_EQ(Fsck(), "");
  EXPECT_EQ(Mtype("BIG.BIN"), "the old copy");
  // No partial or temporary file may stay behind next to the old one.
  EXPECT_EQ(session_->Run("dir /b a:"), "BIG.BIN\n");
  EXPECT_EQ(scratch_.ReadFile("c/big.bin").size(), 400u * 1024);
}

TEST_F(DisketteCommands, AWriteProtectedDiskIsAskedAboutAndStaysAsItWas) {
  scratch_.WriteFile("c/letter.txt", "Dear reader,\r\n");
  EXPECT_EQ(session_->Run("copy letter.txt a:"), "        1 file(s) copied\n");
  // Taken after the first copy, so that it already holds LETTER.TXT.
  const std::string before = Image();
  // Taking the write permission from the image file is what makes DOS see a write-protected
  // diskette.
  chmod(scratch_.PathOf("disk.img").c_str(), 0444);
  // Answers the question with Fail, and has to be queued before the line that asks it.
  session_->machine().console().QueueKey('f');
  std::string answer = session_->Run("copy letter.txt a:\\second.txt");
  EXPECT_EQ(
      answer,
      "\nWrite protect error writing drive A\nAbort, Retry, Fail?F\n        0 file(s) copied\n");
  session_->machine().console().QueueKey('f');
  (void)session_->Run("del a:\\letter.txt");
  // A pipe from a write-protected diskette keeps its files on the host.
  EXPECT_EQ(session_->Run("a:"), "");
  // sort runs on the host and writes its result straight to a host path, so the check below reads
  // it with CR LF intact.
  EXPECT_EQ(session_->Run("type letter.txt | sort -o '" + scratch_.PathOf("c/sorted.txt") + "'"),
            "");
  EXPECT_EQ(scratch_.ReadFile("c/sorted.txt"), "Dear reader,\r\n");
  // Compares byte for byte: neither the failed copy and delete nor the pipe may have touched the
  // diskette.
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(Fsck(), "");
  EXPECT_EQ(Mtype("LETTER.TXT"), "Dear reader,\r\n");
}

// "A=" gives the drive no image, which DOS reports as not ready. The test uses no host tools and
// so stands outside the fixture, whose SetUp could skip it.
TEST(DisketteDoor, AnOpenDriveIsNotReadyAndChangesNothing) {
  ScratchDirectory scratch;
  CommandSession session("C=" + scratch.path() + ";A=", scratch.path());
  scratch.WriteFile("letter.txt", "Dear reader,\r\n");
  // Retry runs into the same error, so the message appears a second time and takes the Fail.
  session.machine().console().QueueKey('r');
  session.machine().console().QueueKey('f');
  EXPECT_EQ(session.Run("dir a:"),
            "\nNot ready reading drive A\nAbort, Retry, Fail?R\n"
            "\nNot ready reading drive A\nAbort, Retry, Fail?F\n");
  EXPECT_EQ(session.Run("cd"), "C:\\\n");
  // Changing to the drive asks once, when the prompt reads it.
  EXPECT_EQ(session.Run("a:"), "");
  // Queued before PromptText, since building the prompt reads the drive and asks the question.
  session.machine().console().QueueKey('f');
  EXPECT_EQ(session.shell().PromptText(), "Current drive is no longer valid>");
  EXPECT_TRUE(WithoutReturns(session.machine().console().output)
                  .ends_with("\nNot ready reading drive A\nAbort, Retry, Fail?F\n"));
  // Leaving for a drive that works must bring the normal prompt back.
  EXPECT_EQ(session.Run("c:"), "");
  EXPECT_EQ(session.shell().PromptText(), "C:\\>");
  EXPECT_EQ(scratch.ReadFile("letter.txt"), "Dear reader,\r\n");
}

// A Linux program started from a diskette runs in a host directory (no
// host directory holds the diskette's), and DOS stays on the diskette.
TEST_F(DisketteCommands, ALinuxProgramStartedOnTheDisketteLeavesDosThere) {
  // The interpreter's own process runs in drive C's directory, as when
  // COMMAND.COM is started there.
  char started[4096];
  // The working directory belongs to the whole process, so it is saved here and restored at the
  // end for the tests that follow.
  ASSERT_NE(getcwd(started, sizeof started), nullptr);
  ASSERT_EQ(chdir(scratch_.PathOf("c").c_str()), 0);
  EXPECT_EQ(session_->Run("md a:\\work"), "");
  EXPECT_EQ(session_->Run("a:"), "");
  EXPECT_EQ(session_->Run("cd work"), "");
  // The program prints nothing, so any text here would be a message from the interpreter.
  EXPECT_EQ(session_->Run("true"), "");
  EXPECT_EQ(session_->Run("cd"), "A:\\WORK\n");
  // Repeats the check for a pipe into a Linux program; the current directory must survive that
  // too.
  EXPECT_EQ(session_->Run("echo x | sort"), "");
  EXPECT_EQ(session_->Run("cd"), "A:\\WORK\n");
  EXPECT_EQ(session_->Run("c:"), "");
  EXPECT_EQ(session_->Run("cd"), "C:\\\n");
  ASSERT_EQ(chdir(started), 0);
}

}  // namespace
}  // namespace korvane::command
