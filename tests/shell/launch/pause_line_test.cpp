// The pause line: its text on the bottom row, keys typed ahead dropped.

#include "shell/launch/pause_line.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/ui/color_scheme.h"
#include "shell/ui/keyboard.h"
#include "shell/ui/screen.h"
#include "tests/support/dialog_screen.h"

namespace korvane {
namespace {

using testing::DialogScreen;

TEST(PauseLineTest, WaitsForAKeyTypedAfterItAppeared) {
  DialogScreen screen;
  screen.console().takeEveryLook = true;  // typed ahead, as the hardware takes keys in
  platform::InputEvent pause;
  pause.kind = platform::InputEvent::Kind::kResize;
  // "a" was typed before the line appeared; "b" answers it; "c" stays.
  screen.console().QueueKey('a');
  screen.console().events.push_back(pause);
  screen.console().QueueKey('b');
  screen.console().QueueKey('c');
  PauseLine();
  const testing::ScreenCells now = screen.Now();
  const std::string text = "Press any key to return to Korvane";
  EXPECT_EQ(DialogScreen::Text(now, 24), text + std::string(80 - text.size(), ' '));
  char attribute[3];
  std::snprintf(attribute, sizeof attribute, "%02X", ActiveColorScheme()[14] >> 8);
  EXPECT_EQ(DialogScreen::Attributes(now, 24).substr(0, 2), attribute);
  EXPECT_EQ(ReadKey(), 'c');
}

}  // namespace
}  // namespace korvane
