/*
 * Checks the keyboard, cursor and video-mode services against a simulated machine. Keys go in
 * through the console's queue as BIOS words and come out through the service calls, while cursor
 * settings are read back through the video service's registers.
 */
#include "shell/services/bios_services.h"

#include <gtest/gtest.h>

#include "tests/support/test_machine.h"

namespace korvane {
namespace {

TEST(BiosKeyboardTest, KeysArriveAsCharacterOrScanCode) {
  testing::TestMachine machine;
  machine.console().takeEveryLook = true;
  const struct {
    uint16_t bios_key;
    // A nonzero low byte comes back alone, so 0x1E61 gives 0x0061; with a zero low byte the whole
    // word comes back, so 0x3B00 stays as it is.
    uint16_t code;
  } cases[] = {
      {0x1E61, 0x0061},  // a
      {0x1C0D, 0x000D},  // Enter
      {0x3B00, 0x3B00},  // F1
      {0x4800, 0x4800},  // Up
      {0x1E00, 0x1E00},  // Alt-A
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bios_key);
    machine.console().QueueKey(c.bios_key);
    EXPECT_EQ(BiosKeyReady(), c.code);
    EXPECT_EQ(BiosKeyReady(), c.code);  // the test leaves the key waiting
    EXPECT_EQ(BiosReadKey(), c.code);
  }
  EXPECT_EQ(BiosKeyReady(), 0);
}

TEST(BiosKeyboardTest, KeyTestSkipsTheCtrlBreakCode) {
  testing::TestMachine machine;
  machine.console().takeEveryLook = true;
  machine.console().QueueKey(0x0000);
  machine.console().QueueKey(0x0000);
  machine.console().QueueKey(0x1F73);  // s
  EXPECT_EQ(BiosKeyReady(), 0x0073);
  EXPECT_EQ(BiosReadKey(), 0x0073);
  // With no real key behind it, a zero word must look the same as an empty queue.
  machine.console().QueueKey(0x0000);
  EXPECT_EQ(BiosKeyReady(), 0);
}

TEST(BiosVideoTest, CursorCallsReachTheVideoBios) {
  testing::TestMachine machine;
  machine.console().takeEveryLook = true;
  SetCursorPosition(12, 40);
  SetCursorShape(0x2000);
  platform::Registers r;
  r.set_ah(3);  // read cursor position and shape
  VideoService(r);
  EXPECT_EQ(r.dh(), 12);
  EXPECT_EQ(r.dl(), 40);
  EXPECT_EQ(r.cx, 0x2000);
  EXPECT_EQ(ReadVideoMode(), 3);  // colour text on the default VGA
}

}  // namespace
}  // namespace korvane
