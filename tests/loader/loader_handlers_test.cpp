/*
 * Installs the loader's handlers for interrupts 23h (Ctrl-C) and 24h (critical error) on a test
 * machine, then checks how a break is answered and that the earlier vectors return.
 */
#include "loader/loader_handlers.h"

#include <gtest/gtest.h>

#include "tests/support/test_machine.h"

namespace korvane {
namespace {

TEST(LoaderHandlersTest, CtrlCStopsOnlyARunningCommand) {
  testing::TestMachine machine;
  InstallLoaderHandlers(machine.dos());
  EXPECT_TRUE(machine.dos().CheckBreak());  // continue: the loader goes on
  SetCommandRunning(true);
  EXPECT_FALSE(machine.dos().CheckBreak());  // terminate the command
  // The flag is set without naming a machine, so it is cleared here before the test ends.
  SetCommandRunning(false);
  EXPECT_TRUE(machine.dos().CheckBreak());
  RestoreLoaderHandlers(machine.dos());
}

TEST(LoaderHandlersTest, RestorePutsTheEarlierVectorsBack) {
  testing::TestMachine machine;
  platform::Dos& dos = machine.dos();
  const platform::FarPtr critical{0x1234, 0x5678};
  const platform::FarPtr ctrl_c{0x9ABC, 0xDEF0};
  dos.SetVector(0x24, critical);
  dos.SetVector(0x23, ctrl_c);
  InstallLoaderHandlers(dos);
  // Without these two checks an install that changed nothing would pass the restore checks below.
  EXPECT_NE(dos.GetVector(0x24), critical);
  EXPECT_NE(dos.GetVector(0x23), ctrl_c);
  RestoreLoaderHandlers(dos);
  EXPECT_EQ(dos.GetVector(0x24), critical);
  EXPECT_EQ(dos.GetVector(0x23), ctrl_c);
}

}  // namespace
}  // namespace korvane
