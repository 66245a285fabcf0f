/*
 * Exercises the stack of windows that positions and clearing refer to. Windows are given as
 * 1-based, inclusive left, top, right and bottom, while TheVideo() and the row readers count from
 * 0. The fixture covers the screen with dots in attribute 18h, so a cell changed outside a window
 * shows up.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/ui/screen.h"
#include "shell/ui/video_adapter.h"
#include "tests/shell/ui/shell_program.h"

namespace korvane {
namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetColorScheme(1);
    (void)InitVideo();
    SetAttr(13);
    FillScreen('.');
  }

  testing::ShellProgram shell_;
};

void ExpectRect(const WindowRect& rect, int left, int top, int right, int bottom) {
  EXPECT_EQ(rect.left, left);
  EXPECT_EQ(rect.top, top);
  EXPECT_EQ(rect.right, right);
  EXPECT_EQ(rect.bottom, bottom);
}

TEST_F(WindowTest, WindowsStackAndCloseInOrder) {
  EXPECT_EQ(OpenWindowCount(), 0);
  ExpectRect(GetWindowRect(), 1, 1, 80, 25);  // no window: the whole screen
  PushWindow(1, 1, 80, 25);
  PushWindow(10, 5, 30, 8);
  PushWindow(2, 3, 4, 5);
  EXPECT_EQ(OpenWindowCount(), 3);
  ExpectRect(GetWindowRect(), 2, 3, 4, 5);
  PopWindow();
  ExpectRect(GetWindowRect(), 10, 5, 30, 8);
  PopWindow();
  PopWindow();
  PopWindow();  // none open: nothing happens
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(WindowTest, PositionsAreRelativeToTheCurrentWindow) {
  PushWindow(10, 5, 30, 8);
  SetAttr(1);
  // Window and argument both count from 1, so 2 comes off each sum: row 5 + 1 - 2 = 4, column 10 +
  // 1 - 2 = 9. The column comes first here, unlike in SetPosition.
  GotoXY(1, 1);
  EXPECT_EQ(TheVideo().row, 4);
  EXPECT_EQ(TheVideo().column, 9);
  PutText("top left");
  GotoXYCursor(3, 4);
  PutChar('*');
  EXPECT_EQ(shell_.TextRow(4), std::string(9, '.') + "top left" + std::string(63, '.'));
  EXPECT_EQ(shell_.TextRow(7), std::string(11, '.') + "*" + std::string(68, '.'));
  EXPECT_EQ(shell_.AttributeRow(7).substr(22, 2), "31");
  PopWindow();
}

TEST_F(WindowTest, ClearWindowBlanksOnlyTheWindow) {
  PushWindow(3, 2, 6, 4);
  SetAttr(4);
  ClearWindow();
  // PopWindow only drops the window from the stack; the blanks checked below are still on the
  // screen after it.
  PopWindow();
  const std::string dots(80, '.');
  EXPECT_EQ(shell_.TextRow(0), dots);
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(shell_.TextRow(row), ".." + std::string(4, ' ') + std::string(74, '.')) << row;
    // Digits 2 to 13 are columns 1 to 6: the four cleared cells in 38h between two untouched ones
    // in 18h.
    EXPECT_EQ(shell_.AttributeRow(row).substr(2, 12), "183838383818") << row;
  }
  EXPECT_EQ(shell_.TextRow(4), dots);
}

TEST_F(WindowTest, PushesBeyondTwentyWindowsAreUndoneByTheirPops) {
  for (int i = 1; i <= 20; ++i) PushWindow(i, 1, i + 10, 5);
  EXPECT_EQ(OpenWindowCount(), 20);
  // The refused push leaves the count at 20 but is remembered, so code that pairs each push with a
  // pop does not close a window it never opened. The first pop below changes nothing and the
  // second closes window 20.
  PushWindow(50, 10, 60, 20);  // no entry left
  EXPECT_EQ(OpenWindowCount(), 20);
  ExpectRect(GetWindowRect(), 20, 1, 30, 5);
  PopWindow();  // undoes the refused push
  ExpectRect(GetWindowRect(), 20, 1, 30, 5);
  PopWindow();
  ExpectRect(GetWindowRect(), 19, 1, 29, 5);
  EXPECT_EQ(OpenWindowCount(), 19);

  LinkWindowPool();  // start-up empties the stack
  EXPECT_EQ(OpenWindowCount(), 0);
  // Twenty pushes fit again, although 19 windows were open before the reset, so their entries have
  // gone back to the pool.
  for (int i = 1; i <= 20; ++i) PushWindow(i, 1, i + 10, 5);
  EXPECT_EQ(OpenWindowCount(), 20);
}

}  // namespace
}  // namespace korvane
