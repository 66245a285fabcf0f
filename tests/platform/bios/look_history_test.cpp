#include "platform/bios/look_history.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr uint8_t kKeyStatus = 1;
constexpr uint8_t kPosition = 2;
constexpr uint8_t kPresses0 = 3;
constexpr uint8_t kPresses1 = 4;
constexpr uint8_t kTime = 7;
constexpr uint8_t kDate = 8;

// One turn of a wait loop that looks at the clock, the keys and the mouse
// (its buttons and both press counters); whether the key look waited.
bool WaitLoopTurn(LookHistory& looks) {
  (void)looks.Judge(LookKind::kClock, kTime);
  const bool waiting = looks.Judge(LookKind::kKeyboard, kKeyStatus);
  (void)looks.Judge(LookKind::kMouse, kPosition);
  (void)looks.Judge(LookKind::kMouse, kPresses0);
  (void)looks.Judge(LookKind::kMouse, kPresses1);
  return waiting;
}

TEST(LookHistory, AWaitLoopWaitsOnceItsTurnsAreQuiet) {
  LookHistory looks;
  looks.Call();
  EXPECT_FALSE(WaitLoopTurn(looks));
  EXPECT_FALSE(WaitLoopTurn(looks));  // quiet, but the turn before was not
  EXPECT_TRUE(WaitLoopTurn(looks));
  EXPECT_TRUE(WaitLoopTurn(looks));
  // News (a key taken) starts it over.
  looks.Call();
  EXPECT_FALSE(WaitLoopTurn(looks));
  EXPECT_FALSE(WaitLoopTurn(looks));
  EXPECT_TRUE(WaitLoopTurn(looks));
}

TEST(LookHistory, LooksBetweenOtherCallsNeverWait) {
  LookHistory looks;
  for (int track = 0; track < 10; ++track) {
    looks.Call();  // a disk call between the looks
    EXPECT_FALSE(looks.Judge(LookKind::kKeyboard, kKeyStatus)) << track;
  }
}

TEST(LookHistory, LooksOfOneKindInARowAreOneLookUntilOneComesAgain) {
  LookHistory looks;
  // A loop that only polls the keyboard still comes to wait.
  EXPECT_FALSE(looks.Judge(LookKind::kKeyboard, kKeyStatus));
  EXPECT_FALSE(looks.Judge(LookKind::kKeyboard, kKeyStatus));
  EXPECT_TRUE(looks.Judge(LookKind::kKeyboard, kKeyStatus));
  // The time, then the date: one look, waiting or not as the first.
  looks.Call();
  EXPECT_FALSE(looks.Judge(LookKind::kClock, kTime));
  EXPECT_FALSE(looks.Judge(LookKind::kClock, kDate));
  EXPECT_FALSE(looks.Judge(LookKind::kClock, kTime));
  EXPECT_FALSE(looks.Judge(LookKind::kClock, kDate));
  EXPECT_TRUE(looks.Judge(LookKind::kClock, kTime));
  EXPECT_TRUE(looks.Judge(LookKind::kClock, kDate));
}

}  // namespace
}  // namespace platform
