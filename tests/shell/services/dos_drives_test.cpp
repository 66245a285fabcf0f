/*
 * Runs the find, current-directory and drive services on a machine whose drive C: shows the
 * fixture's directory. The fixtures differ in the drive string, and sometimes the DOS version,
 * that they hand to ServiceTest, so the expected answers follow from that setup. Find results
 * travel in an area that the caller owns, while the single-drive tests set and read a byte in the
 * machine's low memory.
 */
#include <cstring>
#include <string>

#include "shell/services/dos_services.h"
#include "tests/shell/services/service_fixture.h"

namespace korvane {
namespace {

using testing::ServiceTest;

class FindTest : public ServiceTest {};

TEST_F(FindTest, FindsEachFileThenReportsNoMoreAndPutsTheTransferAreaBack) {
  dir_.MakeDirectory("EMPTY");
  dir_.WriteFile("SUB/ONE.TXT", "1");
  uint8_t dos_area[kFindAreaSize];
  // Gives DOS a known transfer area, so that the checks below can tell whether each search call
  // restored it after using the caller's own.
  machine_.dos().SetTransferArea(dos_area);

  uint8_t area[kFindAreaSize] = {};
  EXPECT_EQ(FindFirst("C:\\SUB\\*.*", 0, area), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(area + platform::find_area::kName), "ONE.TXT");
  EXPECT_EQ(machine_.dos().GetTransferArea(), dos_area);
  // The answer 1 means that nothing more matches, 0 that a match is in the area.
  EXPECT_EQ(FindNext(area), 1);
  EXPECT_EQ(machine_.dos().GetTransferArea(), dos_area);

  // An empty directory (and a pattern that matches nothing) is not an error.
  EXPECT_EQ(FindFirst("C:\\EMPTY\\*.*", 0, area), 1);
  EXPECT_EQ(FindFirst("C:\\SUB\\*.BAK", 0, area), 1);
  EXPECT_EQ(LastDosError, 0);
}

TEST_F(FindTest, SearchGoesOnFromACopyOfTheArea) {
  dir_.WriteFile("A.TXT", "");
  dir_.WriteFile("B.TXT", "");
  uint8_t area[kFindAreaSize];
  ASSERT_EQ(FindFirst("C:\\*.TXT", 0, area), 0);
  uint8_t copy[kFindAreaSize];
  // All that a search needs to continue lies in the area's bytes, so a plain copy can take it
  // over. The order of the two files is not assumed; the test asks only that the names differ.
  std::memcpy(copy, area, sizeof area);
  const std::string first = reinterpret_cast<char*>(area + platform::find_area::kName);
  ASSERT_EQ(FindNext(copy), 0);
  const std::string second = reinterpret_cast<char*>(copy + platform::find_area::kName);
  EXPECT_NE(first, second);
  EXPECT_EQ(FindNext(copy), 1);
}

class DirectoryTest : public ServiceTest {
 protected:
  DirectoryTest() : ServiceTest("A=;") {}
};

TEST_F(DirectoryTest, CurrentDirectoryWithAndWithoutDrive) {
  dir_.MakeDirectory("WORK/DEEP");
  char buffer[kCurrentDirSize];
  EXPECT_STREQ(CurrentDirWithDrive(buffer), "C:\\");
  ASSERT_TRUE(DosChangeDir("C:\\WORK\\DEEP"));
  EXPECT_EQ(CurrentDirWithDrive(buffer), buffer);
  EXPECT_STREQ(buffer, "C:\\WORK\\DEEP");
  // Drives are numbered from 1 here, so 3 is C:. The text is left for DriveDirText, without the
  // drive letter or the leading backslash.
  EXPECT_EQ(CurrentDirOfDrive(3), 0);
  EXPECT_STREQ(DriveDirText(), "WORK\\DEEP");
}

TEST_F(DirectoryTest, CurrentDirectoryOfABadDriveLeavesThePendingErrorAlone) {
  EXPECT_NE(CurrentDirOfDrive(26), 0);  // Z: does not exist
  EXPECT_EQ(LastDosError, 0);
  // This call counts from 0, so 2 is C:, unlike CurrentDirOfDrive, where C: is 3.
  EXPECT_EQ(GetCurrentDrive(), 2);
}

TEST_F(DirectoryTest, SelectDriveCountsTheLogicalDrives) {
  const uint8_t drives = SelectDrive(2);
  EXPECT_GE(drives, 3);
  EXPECT_EQ(GetCurrentDrive(), 2);
}

// Which drives count as fixed: DOS 3 and later ask the device; DOS 2 (and
// any drive whose device does not answer) goes by the letter.
struct FixedCase {
  platform::DosVersion version;
  uint8_t drive;  // 1 = A
  bool fixed;
};

class FixedDriveTest : public ServiceTest, public ::testing::WithParamInterface<FixedCase> {
 protected:
  FixedDriveTest() : ServiceTest("A=;", GetParam().version) {}
};

TEST_P(FixedDriveTest, AnswersAsTheVersionDoes) {
  EXPECT_EQ(IsDriveFixed(GetParam().drive), GetParam().fixed);
}

INSTANTIATE_TEST_SUITE_P(Drives, FixedDriveTest,
                         ::testing::Values(FixedCase{{5, 0}, 1, false}, FixedCase{{5, 0}, 3, true},
                                           FixedCase{{5, 0}, 2, false},  // no B: at all
                                           FixedCase{{2, 11}, 1, false},
                                           FixedCase{{2, 11}, 2, false},
                                           FixedCase{{2, 11}, 3, true}));

// The count of diskette drives comes from the equipment word.
struct DisketteCase {
  const char* drives;
  uint8_t count;
};

class DisketteCountTest : public ServiceTest, public ::testing::WithParamInterface<DisketteCase> {
 protected:
  DisketteCountTest() : ServiceTest(GetParam().drives) {}
};

TEST_P(DisketteCountTest, FollowsTheEquipmentWord) {
  EXPECT_EQ(DisketteDriveCount(), GetParam().count);
  const uint16_t equipment = machine_.bios().Equipment();
  // Bit 0 says whether there are diskette drives at all, and bits 6 and 7 hold their number less
  // one. Two drives store 1 there, giving 1 + 1 = 2; with bit 0 clear the count is 0 whatever
  // those bits hold.
  const uint8_t expected =
      (equipment & 1) != 0 ? static_cast<uint8_t>((equipment >> 6 & 3) + 1) : 0;
  EXPECT_EQ(DisketteDriveCount(), expected);
}

INSTANTIATE_TEST_SUITE_P(Machines, DisketteCountTest,
                         ::testing::Values(DisketteCase{"", 0}, DisketteCase{"A=;", 1},
                                           DisketteCase{"A=;B=;", 2}));

class SingleDriveTest : public ServiceTest {
 protected:
  SingleDriveTest() : ServiceTest("A=;") {}
  // The byte at 0050:0004 tells which letter the one drive is playing: 0 for A:, 1 for B:.
  uint8_t OwnerByte() { return machine_.memory().ReadByte(0x0050, 0x0004); }
};

TEST_F(SingleDriveTest, ClaimsTheLetterOnlyWhenTheDrivePlaysTheOther) {
  ASSERT_EQ(DisketteDriveCount(), 1);
  // Starts with the drive as A:. A claim answers true, and changes the byte, only when the letter
  // differs from the one being played, so repeating a claim gives false.
  machine_.memory().WriteByte(0x0050, 0x0004, 0);
  EXPECT_FALSE(ClaimSingleDriveLetter(0));
  EXPECT_TRUE(ClaimSingleDriveLetter(1));
  EXPECT_EQ(OwnerByte(), 1);
  EXPECT_FALSE(ClaimSingleDriveLetter(1));
  EXPECT_TRUE(ClaimSingleDriveLetter(0));
  EXPECT_EQ(OwnerByte(), 0);
}

class TwoDrivesTest : public ServiceTest {
 protected:
  TwoDrivesTest() : ServiceTest("A=;B=;") {}
};

TEST_F(TwoDrivesTest, NeverClaimsWithTwoDisketteDrives) {
  machine_.memory().WriteByte(0x0050, 0x0004, 0);
  // The byte says A: and B: is asked for, which would be a claim on a one-drive machine; here the
  // byte must stay untouched.
  EXPECT_FALSE(ClaimSingleDriveLetter(1));
  EXPECT_EQ(machine_.memory().ReadByte(0x0050, 0x0004), 0);
}

}  // namespace
}  // namespace korvane
