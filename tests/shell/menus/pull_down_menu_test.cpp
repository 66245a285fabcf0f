#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/menus/builtin_menus.h"
#include "shell/menus/menu_screen.h"
#include "shell/ui/help_context.h"
#include "shell/ui/screen.h"
#include "tests/support/menu_screen_fixture.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::MenuScreenTest;
using testing::ScreenCells;

class PullDownMenuTest : public MenuScreenTest {};

uint8_t AttributeAt(const ScreenCells& s, int column, int row) {
  return s[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2 + 1)];
}

// Each pull-down hangs under its bar entry, as wide as its longest item and
// hot-key label; one that would pass column 77 moves left.
TEST_F(PullDownMenuTest, OpensUnderItsEntry) {
  BuiltInMenus& menus = TheBuiltInMenus();
  struct Case {
    FunctionKeyBar* bar;
    int index;
    int left, right, bottom;  // 1-based; the top is row 3
    const char* firstRow;     // from the window's fourth column
    int entryColumn;          // where the open entry is drawn
  };
  const Case cases[] = {
      {&menus.mainBar, 0, 9, 41, 8, "1. Use file manager    Alt-F", 9},
      {&menus.mainBar, 1, 27, 64, 12, "1. Select this menu item    Alt-S", 27},
      {&menus.mainBar, 2, 42, 72, 9, "1. Set display colors", 42},
      {&menus.fileManagerBar, 0, 9, 43, 13, "1. Select this file      Alt-S", 9},
      {&menus.fileManagerBar, 2, 44, 77, 12, "1. Hide directories     Alt-H", 54},
      {&menus.directoryChooserBar, 1, 29, 69, 13, "1. Select this directory       Alt-S", 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstRow);
    DrawFunctionKeyBar(c.bar);
    screen_.Keys({key::kEsc});
    PullDownMenu(c.bar, c.index);
    const ScreenCells& s = screen_.Last();
    EXPECT_EQ(AttributeAt(s, c.left, 3), 0x31);
    EXPECT_EQ(AttributeAt(s, c.right, c.bottom), 0x31);
    EXPECT_NE(AttributeAt(s, c.right + 1, 4), 0x31);
    EXPECT_EQ(DialogScreen::TextAt(s, c.left + 2, 3, static_cast<int>(std::strlen(c.firstRow))),
              c.firstRow);
    // The open entry is drawn in the open-entry colour, with its blanks.
    EXPECT_EQ(AttributeAt(s, c.entryColumn, 2), 0x30);
    // Closed again, the entry is drawn plainly and the help context is
    // back to empty.
    EXPECT_EQ(AttributeAt(screen_.Now(), c.entryColumn, 2), 0x03);
    EXPECT_EQ(HelpContext().depth, 0);
  }
}

// Left, Right and the other F-keys move to the neighbouring pull-down,
// going round the bar; the entry's own key closes it.
TEST_F(PullDownMenuTest, MovesBetweenEntries) {
  BuiltInMenus& menus = TheBuiltInMenus();
  DrawFunctionKeyBar(&menus.mainBar);
  screen_.Keys({key::kRight, key::kRight, key::kRight, key::kLeft, key::kF3, key::kF3});
  PullDownMenu(&menus.mainBar, 0);
  std::string opened;
  for (const ScreenCells& s : screen_.Snapshots()) {
    for (int e = 0; e < 3; ++e) {
      const int column = menus.mainBarEntries[e].x - 1;
      if (AttributeAt(s, column, 2) == 0x30) opened += static_cast<char>('2' + e);
    }
  }
  EXPECT_EQ(opened, "234243");
  EXPECT_TRUE(screen_.AllInputTaken());
  // A placeholder entry cannot be opened.
  DrawFunctionKeyBar(&menus.filesOnlyBar);
  const ScreenCells before = screen_.Now();
  PullDownMenu(&menus.filesOnlyBar, 1);
  EXPECT_EQ(screen_.Now(), before);
}

// Hot keys work only for the menus of the bar shown, and not at all while a
// pull-down is open; Alt-S and Alt-U go back to the list.
TEST_F(PullDownMenuTest, HotKeysOfTheBarShown) {
  BuiltInMenus& menus = TheBuiltInMenus();
  struct Case {
    const char* name;
    FunctionKeyBar* bar;
    uint16_t openEntry;  // a bar key on the help-context stack, or 0
    KeyCode key;
    int result;
    bool box = false;  // the command waits for an Esc
  };
  constexpr KeyCode kAltC = 0x2E00;
  constexpr KeyCode kAltM = 0x3200;
  constexpr KeyCode kAltF = 0x2100;
  const Case cases[] = {
      // Nothing is selected: the command says so and is done, by hot key.
      {"Copy to clipboard", &menus.mainBar, 0, kAltC, 2, true},
      {"Use file manager (left with Esc)", &menus.mainBar, 0, kAltF, 1, true},
      {"with a pull-down open", &menus.mainBar, key::kF3, kAltC, 0},
      {"Move files on the main screen", &menus.mainBar, 0, kAltM, 0},
      {"Move files in the file manager", &menus.fileManagerBar, 0, kAltM, 2},
      {"Copy files in the file manager", &menus.fileManagerBar, 0, kAltC, 2},
      {"Use file manager in the file manager", &menus.fileManagerBar, 0, kAltF, 0},
      {"Select this menu item", &menus.mainBar, 0, key::kAltS, 3},
      {"Unselect all files", &menus.fileManagerBar, 0, key::kAltU, 3},
      {"Unselect on the main screen", &menus.mainBar, 0, key::kAltU, 0},
      {"not a hot key", &menus.mainBar, 0, key::kDown, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheNavigation().currentBar = c.bar;
    if (c.openEntry != 0) PushHelpContext(c.openEntry);
    if (c.box) screen_.Keys({key::kEsc});
    EXPECT_EQ(FindHotKey(c.key), c.result);
    if (c.openEntry != 0) PopHelpContext();
    EXPECT_EQ(HelpContext().depth, 0);
  }
}

// The hot keys' labels stand at the end of their rows, and the menus are
// widened for them.
TEST_F(PullDownMenuTest, HotKeyLabels) {
  BuiltInMenus& menus = TheBuiltInMenus();
  EXPECT_EQ(menus.menuSetup.width, 21 + 9);
  EXPECT_EQ(menus.configuration.width, 21 + 2);
  DrawFunctionKeyBar(&menus.mainBar);
  screen_.Keys({key::kEsc});
  PullDownMenu(&menus.mainBar, 1);
  const ScreenCells& s = screen_.Last();
  EXPECT_EQ(DialogScreen::TextAt(s, 29, 4, 33), std::string(33, '\xC4'));
  EXPECT_EQ(DialogScreen::TextAt(s, 29, 5, 33), "2. Add a menu item          Alt-A");
  EXPECT_EQ(DialogScreen::TextAt(s, 29, 10, 33), "6. Paste from clipboard     Alt-P");
}

// A pop-up opens beside the pull-down under its title box; Enter chooses,
// Esc leaves, and the highlighted item's character stays on the stack.
TEST_F(PullDownMenuTest, PopUpBesideThePullDown) {
  BuiltInMenus& menus = TheBuiltInMenus();
  DrawFunctionKeyBar(&menus.mainBar);
  TheNavigation().pullDownLeft = 42;
  screen_.Keys({key::kDown, key::kDown, key::kEnter});
  KeyCode key = key::kNone;
  MenuItem* item = PopUpMenu(&menus.colors, key, "Set display colors");
  EXPECT_EQ(key, key::kEnter);
  EXPECT_EQ(item, &menus.colorsItems[2]);
  EXPECT_EQ(menus.colors.pullDown, 2);
  EXPECT_EQ(TopHelpContext(), '3');
  PopHelpContext();

  const ScreenCells& s = screen_.Last();
  // Columns 44-71, the title box on rows 7-10, the items from row 11.
  EXPECT_EQ(AttributeAt(s, 44, 7), 0x0B);
  EXPECT_EQ(DialogScreen::TextAt(s, 48, 7, 18), "Set display colors");
  EXPECT_EQ(DialogScreen::TextAt(s, 43, 8, 28), std::string(28, '_'));
  EXPECT_EQ(DialogScreen::TextAt(s, 46, 12, 21), "3. Red and gray      ");
  EXPECT_EQ(AttributeAt(s, 71, 16), 0x31);
  EXPECT_NE(AttributeAt(s, 71, 17), 0x31);

  screen_.Keys({key::kEsc});
  EXPECT_EQ(PopUpMenu(&menus.colors, key, "Set display colors"), nullptr);
  EXPECT_EQ(key, key::kEsc);
  EXPECT_EQ(TopHelpContext(), '3');
  PopHelpContext();
}

}  // namespace
}  // namespace korvane
