/*
 * Checks that installing the shell's handlers replaces interrupt vectors 0x1B, 0x23 and 0x24, that
 * restoring brings the earlier ones back, and that installing also resets the critical error code
 * and records the DOS version.
 */
#include "shell/services/dos_services.h"
#include "tests/shell/services/service_fixture.h"

namespace korvane {
namespace {

using testing::ServiceTest;

class HandlersTest : public ServiceTest {
 protected:
  // ServiceTest's constructor has already installed the handlers, so they are taken out again for
  // each test to start from uninstalled vectors.
  HandlersTest() { RestoreHandlers(); }
};

// Only the addresses of these three functions are used, as recognisable earlier vectors.
platform::CriticalAction RetryAlways(const platform::CriticalErrorInfo&) {
  return platform::CriticalAction::kRetry;
}
bool StopAlways() {
  return false;
}
void OtherBreak() {}

TEST_F(HandlersTest, InstallSavesTheVectorsAndRestorePutsThemBack) {
  platform::Dos& dos = machine_.dos();
  const platform::FarPtr old_critical = dos.AddressOf(&RetryAlways);
  const platform::FarPtr old_ctrl_c = dos.AddressOf(&StopAlways);
  const platform::FarPtr old_break = dos.AddressOf(&OtherBreak);
  dos.SetVector(0x24, old_critical);
  dos.SetVector(0x23, old_ctrl_c);
  dos.SetVector(0x1B, old_break);

  InstallHandlers();
  EXPECT_NE(dos.GetVector(0x24), old_critical);
  EXPECT_NE(dos.GetVector(0x23), old_ctrl_c);
  EXPECT_NE(dos.GetVector(0x1B), old_break);
  EXPECT_FALSE(dos.GetVector(0x24).is_null());
  // Installing again (as the out-of-memory restart may) must not lose the
  // vectors that were there before the shell.
  InstallHandlers();

  // One restore must undo both installs; had the second saved the shell's own vectors, those would
  // come back here.
  RestoreHandlers();
  EXPECT_EQ(dos.GetVector(0x24), old_critical);
  EXPECT_EQ(dos.GetVector(0x23), old_ctrl_c);
  EXPECT_EQ(dos.GetVector(0x1B), old_break);
}

TEST_F(HandlersTest, InstallRecordsTheVersionAndClearsTheCriticalSlot) {
  // Starts nonzero so that the 0 below can only come from the install.
  CriticalErrorCode = 21;
  InstallHandlers();
  EXPECT_EQ(CriticalErrorCode, 0);
  EXPECT_EQ(DosVersionNumber().major, machine_.dos().Version().major);
  EXPECT_EQ(DosVersionNumber().minor, machine_.dos().Version().minor);
}

TEST_F(HandlersTest, CtrlCNeverStopsTheShell) {
  InstallHandlers();
  EXPECT_TRUE(machine_.dos().CheckBreak());
}

}  // namespace
}  // namespace korvane
