// The installer's drawing operations on their own.

#include "install/installer_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "install/installer_files.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace korvane {
namespace {

// The characters of screen row `row` from 1-based column `column` on.
std::string Cells(testing::TestMachine& machine, int row, int column, int count) {
  std::string text;
  const uint8_t* cells = machine.memory().At(0xB800, 0);
  for (int c = column; c < column + count; ++c) {
    text += static_cast<char>(cells[((row - 1) * 80 + c - 1) * 2]);
  }
  return text;
}

// A centred text as wide as the box, or one narrower, starts at the box's
// first column (the column formula truncates toward zero); the frame leaves
// the box's last row free.
TEST(InstallerScreenTest, CentredTextsAndTheFrame) {
  testing::TestMachine machine;
  install::SetUpDisplay();
  install::OpenBox(10, 5, 70, 17);
  install::CenterText(10, 70, 3, std::string(60, 'x'));
  install::CenterText(10, 70, 4, std::string(59, 'y'));
  install::CenterText(10, 70, 5, std::string(58, 'z'));
  EXPECT_EQ(Cells(machine, 7, 10, 60), std::string(60, 'x'));
  EXPECT_EQ(Cells(machine, 8, 10, 61), std::string(59, 'y') + " \xDB");
  EXPECT_EQ(Cells(machine, 9, 10, 61), "\xDB" + std::string(58, 'z') + " \xDB");
  EXPECT_EQ(Cells(machine, 16, 10, 61), std::string(61, '\xDF'));
  EXPECT_EQ(Cells(machine, 17, 10, 61), std::string(61, ' '));
}

// The 4-second file report names what failed on rows 2 and 3 over the whole
// screen: a missing file, a directory where a file is made, a file that is
// not open, and a DOS code of no line of its own.
TEST(InstallerScreenTest, TheFileReportsLines) {
  testing::ScratchDirectory scratch;
  scratch.MakeDirectory("OUT");
  platform::MachineOptions options;
  options.drives = "C=" + scratch.path();
  testing::TestMachine machine(options);
  install::SetUpDisplay();
  const std::string run_install = "Run Install from the path containing all Korvane files.";
  EXPECT_EQ(install::OpenRawForReading("C:\\NONE.LST", install::ReportKind::kNotFatal), 0);
  EXPECT_EQ(Cells(machine, 2, 1, 24), "Cannot find C:\\NONE.LST.");
  EXPECT_EQ(Cells(machine, 3, 1, 55), run_install);
  EXPECT_EQ(install::CreateRaw("C:\\OUT", install::ReportKind::kNotFatal), 0);
  EXPECT_EQ(Cells(machine, 2, 1, 32), "The file C:\\OUT is protected.   ");
  EXPECT_EQ(Cells(machine, 3, 1, 55), std::string(55, ' '));
  uint8_t block[4];
  EXPECT_EQ(install::ReadBlock(0, block, sizeof block), 0);
  EXPECT_TRUE(install::FileErrorReport(install::ReportKind::kNotFatal, "SAMPLE"));
  EXPECT_EQ(Cells(machine, 2, 1, 20), "Cannot find SAMPLE. ");
  EXPECT_EQ(Cells(machine, 3, 1, 55), run_install);
  EXPECT_FALSE(install::FileErrorReport(install::ReportKind::kNotFatal, "SAMPLE"));
}

}  // namespace
}  // namespace korvane
