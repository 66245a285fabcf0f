#include <gtest/gtest.h>

#include "shell/menus/menu_screen.h"
#include "shell/services/recovery.h"
#include "tests/support/menu_screen_fixture.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::MenuScreenTest;
using testing::ScreenCells;

platform::MachineOptions WithMouse() {
  platform::MachineOptions options;
  options.mouse = 1;
  return options;
}

class MenuMouseTest : public MenuScreenTest {
 protected:
  MenuMouseTest() : MenuScreenTest(WithMouse()) {
    AddItems(root(), {"Word processor", "Spreadsheet", "Games"});
  }
};

// A click on an item chooses it; the right button is Esc; a click on the
// box's blank first row or outside the box chooses nothing (Esc then ends).
TEST_F(MenuMouseTest, ClicksOnItems) {
  struct Case {
    const char* name;
    int column, row;  // 0-based
    uint8_t buttons;
    KeyCode key;
    int chosen;  // index, or -1
  };
  const Case cases[] = {
      {"second item", 40, 11, 1, key::kEnter, 1},
      {"third item, right of its text", 49, 12, 1, key::kEnter, 2},
      {"right button", 40, 11, 2, key::kEsc, -1},
      {"blank first row", 40, 9, 1, key::kEsc, -1},
      {"outside the box", 5, 20, 1, key::kEsc, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root()->cursorIndex = 0;
    screen_.Click(c.column, c.row, c.buttons);
    if (c.buttons == 1 && c.chosen < 0) screen_.Keys({key::kEsc});
    KeyCode key = key::kNone;
    MenuItem* item = ShowMenu(root(), "Main Menu", key);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(item, c.chosen < 0 ? nullptr : ItemAt(root(), c.chosen));
  }
}

// Clicks on the function-key bar: an entry opens its pull-down, "Alt-X
// Exit" leaves the shell.
TEST_F(MenuMouseTest, ClicksOnTheBar) {
  screen_.Click(30, 1);
  screen_.Keys({key::kEsc, key::kEsc});
  KeyCode key = key::kNone;
  (void)ShowMenu(root(), "Main Menu", key);
  bool opened = false;
  for (const ScreenCells& s : screen_.Snapshots()) {
    if (DialogScreen::TextAt(s, 29, 3, 24) == "1. Select this menu item") opened = true;
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(key, key::kEsc);

  // In a submenu the bar offers "Esc-Previous menu" instead.
  MenuItem* games = AddSubmenu(root(), "More", {"Chess"});
  TheNavigation().currentMenu = games->data.submenu;
  screen_.Click(64, 1);
  EXPECT_EQ(ShowMenu(games->data.submenu, "More", key), nullptr);
  EXPECT_EQ(key, key::kEsc);

  TheNavigation().currentMenu = root();
  screen_.Click(75, 1);
  try {
    (void)ShowMenu(root(), "Main Menu", key);
    ADD_FAILURE() << "the click on Alt-X Exit did not leave";
  } catch (const RecoveryJump& jump) {
    EXPECT_EQ(jump.value, 2);
  }
}

}  // namespace
}  // namespace korvane
