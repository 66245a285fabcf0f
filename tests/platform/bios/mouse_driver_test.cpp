#include <gtest/gtest.h>

#include "platform/machine.h"
#include "tests/support/test_machine.h"

namespace platform {
namespace {

using korvane::testing::TestMachine;

// A test machine with the mouse driver loaded.
class MouseDriverTest : public ::testing::Test {
 protected:
  static MachineOptions WithMouse() {
    MachineOptions options;
    options.mouse = 1;
    return options;
  }

  Registers Mouse(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    test.bios().Mouse(r);
    return r;
  }
  // The pointer as the screen shows it now.
  bool PointerShown() {
    test.bios().Refresh();
    return test.console().pointer.visible;
  }

  TestMachine test{WithMouse()};
  // The driver is tested as the hardware: every reading call takes the next event.
  const bool every_look_ = test.console().takeEveryLook = true;
};

TEST_F(MouseDriverTest, ResetReportsTwoButtonsAndTheVectorIsSet) {
  Registers reset = Mouse(0);
  EXPECT_EQ(reset.ax, 0xFFFF);
  EXPECT_EQ(reset.bx, 2);
  EXPECT_NE(test.memory().ReadWord(0, 0x33 * 4 + 2), 0);
}

TEST_F(MouseDriverTest, PointerShowsOnlyWhenShowsMatchHides) {
  Mouse(0);
  test.bios().Refresh();
  EXPECT_FALSE(PointerShown());
  Mouse(1);
  EXPECT_TRUE(PointerShown());
  Mouse(2);
  Mouse(2);
  Mouse(1);
  EXPECT_FALSE(PointerShown());
  Mouse(1);
  Mouse(1);  // a show too many does not make a later hide fail
  EXPECT_TRUE(PointerShown());
  Mouse(2);
  EXPECT_FALSE(PointerShown());
}

TEST_F(MouseDriverTest, PositionsAreEightUnitsACell) {
  Mouse(0);
  Mouse(4, 0, 79 * 8, 0);
  Registers where = Mouse(3);
  EXPECT_EQ(where.cx, 632);
  EXPECT_EQ(where.dx, 0);
  Mouse(4, 0, 5000, 5000);
  where = Mouse(3);
  EXPECT_EQ(where.cx, 632);
  EXPECT_EQ(where.dx, 192);

  test.console().QueueMouse(10, 5, 0);
  where = Mouse(3);
  EXPECT_EQ(where.cx, 80);
  EXPECT_EQ(where.dx, 40);
  EXPECT_EQ(where.bx, 0);
}

TEST_F(MouseDriverTest, AClickIsSeenHeldThenReleasedAndCountedOnce) {
  Mouse(0);
  test.console().QueueMouse(3, 4, 1);
  test.console().QueueMouse(3, 4, 0);
  test.console().QueueMouse(6, 7, 2, 0x02);
  EXPECT_EQ(Mouse(3).bx, 1);
  EXPECT_EQ(Mouse(3).bx, 0);
  Registers left = Mouse(5, 0);
  EXPECT_EQ(left.bx, 1);
  EXPECT_EQ(left.cx, 24);
  EXPECT_EQ(left.dx, 32);
  EXPECT_EQ(Mouse(5, 0).bx, 0);  // the count was cleared by asking

  EXPECT_EQ(Mouse(3).bx, 2);
  Registers flags;
  flags.ax = 0x0200;
  test.bios().Keyboard(flags);
  EXPECT_EQ(flags.al() & 0x03, 0x02);  // Shift was held with the click
  EXPECT_EQ(Mouse(5, 1).bx, 1);
}

TEST_F(MouseDriverTest, TextPointerMasksReachTheConsole) {
  Mouse(0);
  Mouse(0x0A, 1, 0x10, 0);
  Mouse(0x0A, 0, 0xF000, 0x0FC5);
  Mouse(4, 0, 16, 24);
  Mouse(1);
  EXPECT_TRUE(PointerShown());
  const PointerState& pointer = test.console().pointer;
  EXPECT_EQ(pointer.screen_mask, 0xF000);
  EXPECT_EQ(pointer.pointer_mask, 0x0FC5);
  EXPECT_EQ(pointer.column, 2);
  EXPECT_EQ(pointer.row, 3);
}

// Setting the driver up must leave the next keys (and a key script's screen
// dumps) for the moment the program reads input.
TEST_F(MouseDriverTest, OnlyReadingTheMouseTakesInInput) {
  test.console().QueueKey(0x1C0D);
  for (uint16_t function :
       std::initializer_list<uint16_t>{0x0000, 0x0001, 0x0002, 0x0004, 0x000A}) {
    Mouse(function);
  }
  EXPECT_EQ(test.console().events.size(), 1u);
  Mouse(0x0003);
  EXPECT_TRUE(test.console().events.empty());
}

TEST(MouseDriverAbsent, NoVectorAndResetSaysNoDriver) {
  MachineOptions options;
  options.mouse = -1;  // as the console reports: the fake console has none
  TestMachine test(options);
  EXPECT_EQ(test.memory().ReadWord(0, 0x33 * 4) | test.memory().ReadWord(0, 0x33 * 4 + 2), 0);
  Registers r;
  test.bios().Mouse(r);
  EXPECT_EQ(r.ax, 0);
}

}  // namespace
}  // namespace platform
