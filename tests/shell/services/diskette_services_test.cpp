// The service layer over diskette images: a full diskette is a short write,
// an unformatted one a critical error, as the file-error report expects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/services/dos_services.h"
#include "shell/services/pending_error.h"
#include "shell/services/working_state.h"
#include "tests/support/fat12_image.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace korvane::testing {
namespace {

class DisketteServiceTest : public ::testing::Test {
 protected:
  DisketteServiceTest() : machine_(Options()) {
    ClearWorkingData();
    InstallHandlers();
  }
  // A destructor's body runs before the members are destroyed, so the handlers are put back while
  // machine_ still exists.
  ~DisketteServiceTest() override { RestoreHandlers(); }

  platform::MachineOptions Options() {
    platform::MachineOptions options;
    options.drives = "A=" + dir_.PathOf("a.img") + ":360K;C=" + dir_.path();
    options.host_directory = dir_.path();
    return options;
  }

  // Must stay declared before machine_: members are built in declaration order, and Options() uses
  // this directory's path while machine_ is being built.
  ScratchDirectory dir_;
  TestMachine machine_;
};

TEST_F(DisketteServiceTest, AFullDisketteIsAShortWrite) {
  std::vector<uint8_t> image = FormattedDiskette(platform::DisketteType::k360K);
  dir_.WriteFile("a.img", std::string(image.begin(), image.end()));
  const uint16_t handle = DosCreate("A:\\FULL.DAT");
  ASSERT_NE(handle, 0);
  // Six blocks make 360000 bytes. The diskette holds 354 * 1024 = 362496, so the seventh write
  // takes only 2496 bytes and sets the error that ends the loop; the bound of 10 stops a test that
  // never sees it.
  std::vector<char> block(60000, 'f');
  uint32_t written = 0;
  for (int i = 0; i < 10 && LastDosError == 0; ++i) {
    written += DosWrite(handle, block.data(), static_cast<uint16_t>(block.size()));
  }
  EXPECT_EQ(LastDosError, 256);
  EXPECT_EQ(LastDosFunction, kFunctionWrite);
  EXPECT_EQ(written, 354u * 1024);
  EXPECT_TRUE(DosClose(handle));
}

TEST_F(DisketteServiceTest, ABlankDisketteIsNotFormatted) {
  EXPECT_EQ(DosOpenRead("A:\\ANY.TXT"), 0);
  EXPECT_FALSE(FileNotFoundFlag);
  EXPECT_EQ(LastDosError, platform::kErrorGeneralFailure);  // "The disk is not formatted."
}

}  // namespace
}  // namespace korvane::testing
