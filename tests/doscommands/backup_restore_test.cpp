// BACKUP and RESTORE: what one writes on diskette images the other brings
// back, across diskettes that the user changes when asked.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <fstream>

#include "doscommands/commands.h"
#include "tests/doscommands/command_fixture.h"

namespace korvane::testing {
namespace {

using namespace korvane::dos_commands;

// Saves from C: to the image in A: and restores to D:, an empty host directory, so the originals
// on C: stay there to compare with.
class BackupRestoreTest : public DosCommandTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so no machine is built, and the test's body does not run
    // either.
    if (!HaveTools()) GTEST_SKIP() << "skipped: dosfstools and mtools are not installed";
    scratch_.WriteFile("c/wp/letter.doc", "Dear Sir\r\n");
    scratch_.WriteFile("c/wp/old/memo.doc", "memo\r\n");
    scratch_.WriteFile("c/notes.txt", "notes\r\n");
    scratch_.MakeDirectory("d");
    image_ = MakeDiskette("a.img");
    Boot("A=" + image_ + ";D=" + scratch_.PathOf("d"));
  }

  // Changes the diskette by rewriting the file under the same path, so the drive map stays valid.
  // The stream closes on return, which puts the bytes in the file before the command goes on.
  void PutImage(const std::string& bytes) {
    std::ofstream out(image_, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  std::string image_;
};

TEST_F(BackupRestoreTest, RestoreBringsBackWhatBackupSaved) {
  // The one space is the key for the "Press any key" prompt; a backup on a single diskette asks
  // once.
  EXPECT_EQ(Run(&BackupMain, "C:\\*.* A: /S", " "), 0);
  const std::string shown = output();
  EXPECT_NE(shown.find("*** Backing up files to drive A: ***"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Insert backup diskette 01 in drive A:\n\nWARNING! Files in the target "
                       "drive\nA:\\ root directory will be erased\nPress any key to continue"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("\\WP\\OLD\\MEMO.DOC\n"), std::string::npos);
  EXPECT_EQ(Fsck(image_), "");
  const std::string listing = Mtools("mdir", {"-b", "-i", image_, "::"});
  EXPECT_NE(listing.find("BACKUP.001"), std::string::npos) << listing;
  EXPECT_NE(listing.find("CONTROL.001"), std::string::npos) << listing;

  EXPECT_EQ(Run(&RestoreMain, "A: D:\\*.* /S", " "), 0);
  EXPECT_NE(output().find("*** Restoring files from drive A: ***\nDiskette: 01\n"),
            std::string::npos)
      << output();
  EXPECT_EQ(HostBytes(scratch_.PathOf("d/wp/letter.doc")), "Dear Sir\r\n");
  EXPECT_EQ(HostBytes(scratch_.PathOf("d/wp/old/memo.doc")), "memo\r\n");
  EXPECT_EQ(HostBytes(scratch_.PathOf("d/notes.txt")), "notes\r\n");
  struct stat source {
  }, restored{};
  stat(C("wp/letter.doc").c_str(), &source);
  stat(scratch_.PathOf("d/wp/letter.doc").c_str(), &restored);
  // FAT keeps times in steps of two seconds, so a restored file may differ from its source by that
  // much.
  EXPECT_LE(std::abs(source.st_mtime - restored.st_mtime), 2);
}

TEST_F(BackupRestoreTest, RestoreTakesOnlyTheFilesNamedAndWithNOnlyMissingOnes) {
  ASSERT_EQ(Run(&BackupMain, "C:\\WP\\*.DOC A: /S", " "), 0);
  EXPECT_EQ(Run(&RestoreMain, "A: D:\\WP\\LETTER.DOC", " "), 0);
  EXPECT_TRUE(scratch_.Exists("d/wp/letter.doc"));
  EXPECT_FALSE(scratch_.Exists("d/wp/old/memo.doc"));
  // Different contents show whether /N left the file alone: LETTER.DOC exists and must stay
  // changed, while MEMO.DOC is missing and must come back.
  scratch_.WriteFile("d/wp/letter.doc", "changed\r\n");
  EXPECT_EQ(Run(&RestoreMain, "A: D:\\*.* /S /N", " "), 0);
  EXPECT_EQ(HostBytes(scratch_.PathOf("d/wp/letter.doc")), "changed\r\n");
  EXPECT_EQ(HostBytes(scratch_.PathOf("d/wp/old/memo.doc")), "memo\r\n");
  EXPECT_EQ(Run(&RestoreMain, "A: D:\\NONE.*", " "), 1);
  EXPECT_NE(output().find("WARNING! No files were found to restore"), std::string::npos);
}

TEST_F(BackupRestoreTest, RestoreWithPAsksBeforeReplacingAFileChangedSinceTheBackup) {
  ASSERT_EQ(Run(&BackupMain, "C:\\NOTES.TXT A:", " "), 0);
  scratch_.WriteFile("d/notes.txt", "newer\r\n");
  // The access time is left as it is and the modification time goes a day (86400 seconds) ahead,
  // so the file is later than the backup however coarse the stored times are.
  const struct timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 86400, 0}};
  utimensat(AT_FDCWD, scratch_.PathOf("d/notes.txt").c_str(), later, 0);
  // The space answers the diskette prompt and n the question. With its only file refused, the run
  // ends with 1, just as when no file matches.
  EXPECT_EQ(Run(&RestoreMain, "A: D:\\NOTES.TXT /P", " n"), 1);
  EXPECT_NE(output().find("Warning! File NOTES.TXT\nwas changed after it was backed up\n"
                          "Replace the file (Y/N)?N"),
            std::string::npos)
      << output();
  EXPECT_EQ(HostBytes(scratch_.PathOf("d/notes.txt")), "newer\r\n");
  EXPECT_EQ(Run(&RestoreMain, "A: D:\\NOTES.TXT /P", " y"), 0);
  EXPECT_EQ(HostBytes(scratch_.PathOf("d/notes.txt")), "notes\r\n");
}

TEST_F(BackupRestoreTest, ABackupTooBigForOneDisketteGoesOnTheNext) {
  std::string big;
  // Two million bytes exceed the 1457664 that a 1.44 MB diskette holds but fit on two. The
  // numbered lines differ from each other, so a part lost, repeated or out of order shows in the
  // last comparison.
  for (int i = 0; big.size() < 2'000'000; ++i) big += "line " + std::to_string(i) + "\r\n";
  scratch_.WriteFile("c/big.dat", big);
  // The user changes diskettes when asked: the image file gets a fresh one
  // at the prompt for diskette 02, the first one kept aside.
  const std::string blank = HostBytes(image_);
  std::string first;
  FakeConsole& console = machine_->console();
  console.onPoll = [&] {
    // `first` is also the flag: once it holds the first diskette, later polls leave the image
    // alone, though the prompt's text is still in the output. Without that, the second diskette
    // would be blanked again while in use.
    if (first.empty() && console.output.find("diskette 02") != std::string::npos) {
      first = HostBytes(image_);
      PutImage(blank);
    }
  };
  // One space for each diskette that is asked for.
  EXPECT_EQ(Run(&BackupMain, "C:\\BIG.DAT A:", "  "), 0);
  ASSERT_FALSE(first.empty()) << output();
  const std::string second = HostBytes(image_);
  EXPECT_EQ(Fsck(image_), "");
  EXPECT_NE(Mtools("mdir", {"-b", "-i", image_, "::"}).find("CONTROL.002"), std::string::npos);

  // RESTORE asks for them in turn.
  PutImage(first);
  bool swapped = false;
  // `second` is already filled, so this swap needs a flag of its own. Run clears the output before
  // the command starts, so BACKUP's old prompt for diskette 02 cannot set it off early.
  console.onPoll = [&] {
    if (!swapped && console.output.find("diskette 02") != std::string::npos) {
      PutImage(second);
      swapped = true;
    }
  };
  EXPECT_EQ(Run(&RestoreMain, "A: D:\\", "  "), 0);
  EXPECT_TRUE(swapped) << output();
  // The hook refers to locals of this test, while the console belongs to the fixture's machine and
  // outlives them.
  console.onPoll = nullptr;
  // Compared inside EXPECT_TRUE so that a failure does not print two files of two megabytes.
  EXPECT_TRUE(HostBytes(scratch_.PathOf("d/big.dat")) == big);
}

TEST_F(BackupRestoreTest, BackupWithFFormatsABlankDiskette) {
  const std::string blank = scratch_.PathOf("blank.img");
  // The test writes no image here, only names its path and size. BACKUP must fail on it without /F
  // and format it with /F.
  Boot("A=" + blank + ":720K");
  EXPECT_NE(Run(&BackupMain, "C:\\NOTES.TXT A:", " "), 0);
  EXPECT_EQ(Run(&BackupMain, "C:\\NOTES.TXT A: /F", " "), 0);
  EXPECT_NE(output().find("Formatting 720K\n"), std::string::npos) << output();
  EXPECT_EQ(Fsck(blank), "");
  EXPECT_NE(Mtools("mdir", {"-b", "-i", blank, "::"}).find("CONTROL.001"), std::string::npos);
}

TEST_F(BackupRestoreTest, BackupWithMTakesChangedFilesAndMarksThemBackedUp) {
  const std::string disk = MakeDiskette("b.img");
  Boot("A=" + image_ + ";B=" + disk);
  ASSERT_EQ(Run(&XcopyMain, "WP B:\\WP\\ /S"), 0);
  // The copies on B: start with the archive attribute set; clearing it on MEMO.DOC leaves
  // LETTER.DOC as the only file for /M to take.
  ASSERT_EQ(Run(&AttribMain, "-A B:\\WP\\OLD\\MEMO.DOC"), 0);
  EXPECT_EQ(Run(&BackupMain, "B:\\ A: /S /M", " "), 0);
  EXPECT_NE(output().find("\\WP\\LETTER.DOC"), std::string::npos);
  EXPECT_EQ(output().find("MEMO.DOC"), std::string::npos) << output();
  EXPECT_EQ(Run(&AttribMain, "B:\\WP\\LETTER.DOC"), 0);
  // The blank attribute column shows that BACKUP cleared the archive attribute, which is why the
  // next run with /M finds nothing.
  EXPECT_EQ(output(), "           B:\\WP\\LETTER.DOC\n");
  EXPECT_EQ(Run(&BackupMain, "B:\\ A: /S /M", " "), 1);
  EXPECT_EQ(output(), "WARNING! No files were found to back up\n");
  EXPECT_EQ(Fsck(disk), "");
}

TEST_F(BackupRestoreTest, AWriteProtectedBackupDisketteLeavesEverythingAsItWas) {
  // The machine is already running, so the protection must be noticed when the command writes, not
  // only at boot.
  chmod(image_.c_str(), 0444);
  const std::string before = HostBytes(image_);
  EXPECT_EQ(Run(&BackupMain, "C:\\*.* A: /S /M", " "), 4);
  EXPECT_NE(output().find("Write protect error"), std::string::npos) << output();
  EXPECT_EQ(HostBytes(image_), before);
  EXPECT_EQ(HostBytes(C("notes.txt")), "notes\r\n");
  // C: holds ordinary files and no backup, so RESTORE must refuse it as a source.
  EXPECT_EQ(Run(&RestoreMain, "C: D:\\*.*", " "), 1);
  EXPECT_NE(output().find("Source does not contain backup files"), std::string::npos);
}

}  // namespace
}  // namespace korvane::testing
