// CHKDSK, LABEL, FORMAT, SYS, DISKCOPY and DISKCOMP on diskette images,
// checked with the host's FAT tools after they ran and after they failed.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "doscommands/commands.h"
#include "tests/doscommands/command_fixture.h"

namespace korvane::testing {
namespace {

using namespace korvane::dos_commands;

// SetUp boots nothing: each test prepares its images first, often damaging or protecting them, and
// then boots with the drive map it needs.
class DiskCommandsTest : public DosCommandTest {
 protected:
  void SetUp() override {
    if (!HaveTools()) GTEST_SKIP() << "skipped: dosfstools and mtools are not installed";
    scratch_.WriteFile("c/a.txt", "alpha\r\n");
    // The text is a marker: finding it in COMMAND.COM on a diskette shows that FORMAT /S or SYS
    // copied this very file.
    scratch_.WriteFile("c/command.com", "the command interpreter");
  }

  // Sets FAT entry `n` in both copies of a 1.44 MB image.
  void SetFatEntry(const std::string& image, uint16_t n, uint16_t value) {
    // Opened for reading and writing together, the file is not truncated, so only the patched
    // bytes change.
    std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
    for (int copy = 0; copy < 2; ++copy) {
      // An entry takes 12 bits, so entry n starts at byte n * 3 / 2 of its table. The tables
      // follow the boot sector and have 9 sectors each: entry 101 lies at 512 + 151 = 663 in the
      // first and at 5271 in the second.
      const std::streamoff at = 512 + copy * 9 * 512 + n + n / 2;
      uint8_t word[2];
      file.seekg(at);
      file.read(reinterpret_cast<char*>(word), 2);
      uint16_t old = static_cast<uint16_t>(word[0] | word[1] << 8);
      // Neighbouring entries share a byte. An odd entry has the upper 12 bits of the word and an
      // even one the lower 12, and the other four bits must be kept. Entry 100 set to 0x065 and
      // then 101 to 0xFFF give the bytes 65 F0 FF.
      uint16_t next = (n & 1) ? static_cast<uint16_t>((old & 0x000F) | value << 4)
                              : static_cast<uint16_t>((old & 0xF000) | (value & 0x0FFF));
      word[0] = static_cast<uint8_t>(next);
      word[1] = static_cast<uint8_t>(next >> 8);
      // A stream used both ways has to be positioned again between reading and writing; the read
      // has also moved it two bytes on.
      file.seekp(at);
      file.write(reinterpret_cast<char*>(word), 2);
    }
  }
};

TEST_F(DiskCommandsTest, ChkdskReportsACleanDisketteAndItsSpace) {
  const std::string image = MakeDiskette("a.img");
  Boot("A=" + image);
  ASSERT_EQ(Run(&XcopyMain, "A.TXT A:\\"), 0);
  EXPECT_EQ(Run(&ChkdskMain, "A:"), 0);
  const std::string report = output();
  // The figures hang together: 2847 units of 512 bytes are 1457664. A.TXT has 7 bytes but takes a
  // whole unit, which leaves 2846 units, or 1457152 bytes. The memory is 640 KB.
  EXPECT_NE(report.find("    1457664 bytes total disk space\n"
                        "        512 bytes in 1 user files\n"
                        "    1457152 bytes available on disk\n\n"
                        "        512 bytes in each allocation unit\n"
                        "       2847 total allocation units on disk\n"
                        "       2846 available allocation units on disk\n\n"
                        "     655360 total bytes memory\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("Errors found"), std::string::npos);
}

TEST_F(DiskCommandsTest, ChkdskFindsLostChainsAndMendsThemOnlyWithF) {
  const std::string image = MakeDiskette("a.img");
  // Entry 100 leads to 101, which ends its chain, and 200 is a chain by itself. No directory entry
  // names them, so they are 3 lost units in 2 chains, 3 * 512 = 1536 bytes.
  SetFatEntry(image, 100, 101);
  SetFatEntry(image, 101, 0xFFF);
  SetFatEntry(image, 200, 0xFFF);
  const std::string before = HostBytes(image);
  Boot("A=" + image);
  EXPECT_EQ(Run(&ChkdskMain, "A:"), 0);
  EXPECT_NE(output().find("Errors found, F parameter not specified\n"
                          "Corrections will not be written to disk\n\n"
                          "   3 lost allocation units found in 2 chains.\n"
                          "       1536 bytes disk space would be freed\n"),
            std::string::npos)
      << output();
  // Without /F the errors are reported but not one byte of the image may change.
  EXPECT_EQ(HostBytes(image), before);

  EXPECT_EQ(Run(&ChkdskMain, "A: /F", "y"), 0);
  EXPECT_NE(output().find("Convert lost chains to files (Y/N)?Y"), std::string::npos);
  EXPECT_NE(output().find("       1536 bytes in 2 recovered files"), std::string::npos);
  EXPECT_EQ(Fsck(image), "");
  const std::string listing = Mtools("mdir", {"-b", "-i", image, "::"});
  // Each chain becomes a file of its own, numbered from 0000.
  EXPECT_NE(listing.find("FILE0000.CHK"), std::string::npos) << listing;
  EXPECT_NE(listing.find("FILE0001.CHK"), std::string::npos) << listing;
}

TEST_F(DiskCommandsTest, ChkdskFreesLostChainsWhenToldNotToKeepThem) {
  const std::string image = MakeDiskette("a.img");
  SetFatEntry(image, 300, 0xFFF);
  Boot("A=" + image);
  EXPECT_EQ(Run(&ChkdskMain, "A: /F", "n"), 0);
  EXPECT_NE(output().find("        512 bytes disk space freed"), std::string::npos) << output();
  EXPECT_EQ(Fsck(image), "");
  // Freeing the one lost unit must clear its entry in both tables, which makes the image equal to
  // a fresh one byte for byte.
  EXPECT_EQ(HostBytes(image), HostBytes(MakeDiskette("fresh.img")));
}

TEST_F(DiskCommandsTest, ChkdskAdjustsASizeThatItsChainDoesNotHold) {
  const std::string image = MakeDiskette("a.img");
  // 1000 bytes need two units of 512; on an empty diskette they are clusters 2 and 3, the first
  // that hold data.
  scratch_.WriteFile("c/two.bin", std::string(1000, 'z'));
  Boot("A=" + image);
  ASSERT_EQ(Run(&XcopyMain, "TWO.BIN A:\\"), 0);
  // The file's two clusters become one: its chain now ends at its first.
  SetFatEntry(image, 2, 0xFFF);
  // Cluster 3 is freed as well; left marked as used it would be a lost chain, a second error
  // beside the wrong size.
  SetFatEntry(image, 3, 0);
  EXPECT_EQ(Run(&ChkdskMain, "A:"), 0);
  EXPECT_NE(output().find("A:\\TWO.BIN\n   Allocation error, size adjusted"), std::string::npos)
      << output();
  EXPECT_EQ(Run(&ChkdskMain, "A: /F"), 0);
  EXPECT_EQ(Fsck(image), "");
  // The one cluster left holds 512 bytes, so the size goes down from 1000 to that.
  EXPECT_NE(Mtools("mdir", {"-i", image, "::TWO.BIN"}).find("512"), std::string::npos);
}

TEST_F(DiskCommandsTest, ChkdskEndsOnADirectoryThatLeadsBackIntoItsParent) {
  const std::string image = MakeDiskette("a.img");
  Mtools("mmd", {"-i", image, "::OUTER"});
  Mtools("mmd", {"-i", image, "::OUTER/INNER"});
  // INNER's entry, the third of OUTER's first sector, is made to point at
  // OUTER's own first cluster (2).
  {
    std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
    // Cluster 2 begins at sector 33, after the boot sector, two tables of 9 sectors and 14 sectors
    // of root directory. Entries have 32 bytes and "." and ".." come first, so INNER is at 16896 +
    // 64 = 16960.
    const std::streamoff inner = 33 * 512 + 2 * 32;
    char name[6] = {};
    file.seekg(inner);
    file.read(name, 5);
    // Makes sure that the offset is right before anything is overwritten. The sixth byte of the
    // array stays zero and ends the string.
    ASSERT_EQ(std::string(name), "INNER");
    const char cluster[2] = {2, 0};
    // Bytes 26 and 27 of a directory entry hold the first cluster, low byte first. The block's end
    // closes the file, so the change is written before the machine boots.
    file.seekp(inner + 26);
    file.write(cluster, 2);
  }
  Boot("A=" + image);
  // That the command returns at all is part of the test: following INNER would lead into OUTER
  // again and again. Both directories claim cluster 2, hence the cross link.
  EXPECT_EQ(Run(&ChkdskMain, "A:"), 0);
  EXPECT_NE(output().find("A:\\OUTER\\INNER\n   Is cross linked on allocation unit 2"),
            std::string::npos)
      << output();
}

TEST_F(DiskCommandsTest, ChkdskOfAHostDriveReportsItsSpace) {
  Boot();
  EXPECT_EQ(Run(&ChkdskMain, "C: /V"), 0);
  // Position 0 means that the report begins with this line.
  EXPECT_EQ(output().find("Directory C:\\\n"), 0u) << output();
  EXPECT_NE(output().find("\nC:\\A.TXT\n"), std::string::npos) << output();
  // The two files are those that SetUp wrote to C:.
  EXPECT_NE(output().find("bytes in 2 user files"), std::string::npos) << output();
  EXPECT_EQ(Run(&ChkdskMain, "Q:"), 1);
  EXPECT_EQ(output(), "Invalid drive specification\n");
}

TEST_F(DiskCommandsTest, LabelSetsChangesAndDeletesTheLabel) {
  const std::string image = MakeDiskette("a.img");
  Boot("A=" + image);
  EXPECT_EQ(Run(&LabelMain, "A:work disk"), 0);
  EXPECT_NE(Mtools("mlabel", {"-s", "-i", image, "::"}).find("WORK DISK"), std::string::npos);
  EXPECT_EQ(Fsck(image), "");
  // Without a label in the tail the command shows the old one and reads the new one from the keys.
  EXPECT_EQ(Run(&LabelMain, "A:", "other\r"), 0);
  EXPECT_NE(output().find(" Volume in drive A is WORK DISK\n"), std::string::npos) << output();
  EXPECT_NE(Mtools("mlabel", {"-s", "-i", image, "::"}).find("OTHER"), std::string::npos);
  // Enter alone gives an empty label, which leads to the question whether to delete the old one; y
  // answers it.
  EXPECT_EQ(Run(&LabelMain, "A:", "\ry"), 0);
  EXPECT_NE(output().find("Delete current volume label (Y/N)? Y"), std::string::npos);
  EXPECT_NE(Mtools("mlabel", {"-s", "-i", image, "::"}).find("has no label"), std::string::npos);
  EXPECT_EQ(Fsck(image), "");
  EXPECT_EQ(Run(&LabelMain, "A:a*b"), 1);
  EXPECT_EQ(output(), "Invalid characters in volume label\n");
  // A host directory keeps no label.
  EXPECT_EQ(Run(&LabelMain, "C:HOST"), 1);
  EXPECT_EQ(output(), "Cannot make directory entry\n");
}

TEST_F(DiskCommandsTest, AWriteProtectedImageKeepsItsBytes) {
  const std::string image = MakeDiskette("a.img");
  // Protected before the boot, so the machine never has the image open for writing.
  chmod(image.c_str(), 0444);
  const std::string before = HostBytes(image);
  Boot("A=" + image);
  EXPECT_EQ(Run(&LabelMain, "A:NEW"), 1);
  EXPECT_EQ(output(), "Write protect error writing drive A\n");
  EXPECT_EQ(Run(&FormatMain, "A: /V:X", "\r"), 4);
  EXPECT_NE(output().find("Write protect error\nFormat terminated."), std::string::npos)
      << output();
  EXPECT_EQ(Run(&SysMain, "A:"), 1);
  EXPECT_EQ(HostBytes(image), before);
  EXPECT_EQ(Fsck(image), "");
}

TEST_F(DiskCommandsTest, FormatMakesABlankDisketteWithItsLabelAndSystem) {
  const std::string image = scratch_.PathOf("new.img");
  Boot("A=" + image + ":720K", {"COMSPEC=C:\\COMMAND.COM"});
  // The keys in order: Enter for the diskette prompt, "work" and Enter for the label, and n for
  // another diskette.
  EXPECT_EQ(Run(&FormatMain, "A: /S", "\rwork\rn"), 0);
  const std::string shown = output();
  EXPECT_NE(shown.find("Insert new diskette for drive A:\nand press ENTER when ready..."),
            std::string::npos);
  EXPECT_NE(shown.find("Formatting 720K\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("100 percent completed.\nFormat complete.\nSystem transferred\n"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Format another (Y/N)?N"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat(image.c_str(), &info), 0);
  // 80 tracks of 2 sides with 9 sectors of 512 bytes make 737280.
  EXPECT_EQ(info.st_size, 737280);
  EXPECT_EQ(Fsck(image), "");
  EXPECT_NE(Mtools("mlabel", {"-s", "-i", image, "::"}).find("WORK"), std::string::npos);
  EXPECT_NE(Mtools("mtype", {"-i", image, "::COMMAND.COM"}).find("the command interpreter"),
            std::string::npos);
}

TEST_F(DiskCommandsTest, FormatRefusals) {
  const std::string image = MakeDiskette("a.img", platform::DisketteType::k720K);
  Boot("A=" + image + ":720K");
  struct Case {
    const char* tail;
    const char* message;
  } cases[] = {
      {"", "Required parameter missing\n"},
      {"C:", "Format not supported on drive C:\n"},
      {"Q:", "Invalid drive specification\n"},
      {"A: /F:1.44", "Insert new diskette"},
      {"A: /1", "Parameters not supported by drive\n"},
      {"A: /Z", "Invalid switch - /Z\n"},
  };
  const std::string before = HostBytes(image);
  // Enter is queued for each case because /F:1.44 gets as far as the prompt for a diskette before
  // it fails; its expected text is that prompt, not an error.
  for (const Case& c : cases) {
    EXPECT_EQ(Run(&FormatMain, c.tail, "\r"), 4) << c.tail;
    EXPECT_NE(output().find(c.message), std::string::npos) << c.tail << ": " << output();
  }
  // Compared once after the loop: none of the refused runs may have written to the diskette.
  EXPECT_EQ(HostBytes(image), before);
  EXPECT_EQ(HostBytes(C("a.txt")), "alpha\r\n");
}

TEST_F(DiskCommandsTest, SysPutsThisPcsSystemFileOnADisk) {
  const std::string image = MakeDiskette("a.img");
  Boot("A=" + image, {"COMSPEC=C:\\COMMAND.COM"});
  EXPECT_EQ(Run(&SysMain, "A:"), 0);
  EXPECT_EQ(output(), "System transferred\n");
  EXPECT_NE(Mtools("mtype", {"-i", image, "::COMMAND.COM"}).find("the command interpreter"),
            std::string::npos);
  EXPECT_EQ(Fsck(image), "");
  std::remove(C("command.com").c_str());
  // COMMAND.COM is gone from C: and COMSPEC names a host program, so SYS must say that it has no
  // system to copy.
  Boot("A=" + image, {"COMSPEC=/bin/sh"});
  EXPECT_EQ(Run(&SysMain, "A:"), 1);
  EXPECT_EQ(output(), "No system on default drive\n");
}

TEST_F(DiskCommandsTest, DiskcopyMakesAnExactCopyThatDiskcompFindsAlike) {
  const std::string source = MakeDiskette("a.img");
  const std::string target = scratch_.PathOf("b.img");
  // No file is made for B: beforehand, which is why DISKCOPY is expected to format while it
  // copies.
  Boot("A=" + source + ";B=" + target);
  ASSERT_EQ(Run(&XcopyMain, "A.TXT A:\\"), 0);
  // The space answers the prompt to insert the diskettes and n the offer of another copy.
  EXPECT_EQ(Run(&DiskcopyMain, "A: B:", " n"), 0);
  EXPECT_NE(output().find("Copying 80 tracks\n18 sectors per track, 2 side(s)\n\n"
                          "Formatting while copying\n"),
            std::string::npos)
      << output();
  EXPECT_EQ(HostBytes(target), HostBytes(source));
  EXPECT_EQ(Run(&DiskcompMain, "A: B:", " n"), 0);
  EXPECT_NE(output().find("Compare OK"), std::string::npos);

  ASSERT_EQ(Run(&LabelMain, "B:CHANGED"), 0);
  EXPECT_EQ(Run(&DiskcompMain, "A: B:", " n"), 1);
  // The new label is an entry in the root directory, which begins at sector 19 counting from 0.
  // With 18 sectors per track, side 0 of track 0 ends at sector 17, so the difference lies on side
  // 1.
  EXPECT_NE(output().find("Compare error on\nside 1, track 0\n"), std::string::npos) << output();
}

TEST_F(DiskCommandsTest, DiskcopyWithThePhantomDriveAsksForEachDiskette) {
  const std::string source = MakeDiskette("a.img");
  Boot("A=" + source);
  const std::string before = HostBytes(source);
  // The drive map has no B:, so source and target are asked for one after the other: two spaces
  // before the n, where two drives need only one.
  EXPECT_EQ(Run(&DiskcopyMain, "A: B:", "  n"), 0);
  EXPECT_NE(output().find("Insert SOURCE diskette in drive A:\n\nPress any key to continue . . ."),
            std::string::npos);
  EXPECT_NE(output().find("Insert TARGET diskette in drive B:\n\nPress any key to continue . . ."),
            std::string::npos)
      << output();
  EXPECT_EQ(HostBytes(source), before);
  EXPECT_EQ(Run(&DiskcompMain, "A: B:", "  n"), 0);
  EXPECT_NE(output().find("Insert FIRST diskette in drive A:"), std::string::npos);
  EXPECT_NE(output().find("Compare OK"), std::string::npos) << output();
}

TEST_F(DiskCommandsTest, DiskcopyLeavesAWriteProtectedTargetAsItWas) {
  const std::string source = MakeDiskette("a.img");
  const std::string target = MakeDiskette("b.img", platform::DisketteType::k1440K);
  Boot("A=" + source + ";B=" + target);
  ASSERT_EQ(Run(&XcopyMain, "A.TXT A:\\"), 0);
  // A.TXT is on the source only, so the two images differ and a write that slipped through would
  // show in the comparison. Protection is set after the boot and must still be noticed.
  chmod(target.c_str(), 0444);
  const std::string before = HostBytes(target);
  EXPECT_EQ(Run(&DiskcopyMain, "A: B:", " n"), 3);
  EXPECT_NE(output().find("Target diskette is write protected"), std::string::npos);
  EXPECT_EQ(HostBytes(target), before);
  // C: is a host directory and no diskette; it is refused before any prompt, so no keys are
  // queued.
  EXPECT_EQ(Run(&DiskcopyMain, "C: A:"), 4);
  EXPECT_EQ(output(),
            "Invalid drive specification\nSpecified drive does not exist\nor is non-removable\n");
}

}  // namespace
}  // namespace korvane::testing
