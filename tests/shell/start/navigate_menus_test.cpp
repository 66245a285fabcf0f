#include <gtest/gtest.h>

#include <string>

#include "shell/menus/menu_screen.h"
#include "shell/services/recovery.h"
#include "shell/services/shell_state.h"
#include "shell/start/navigate_menus.h"
#include "shell/ui/help_context.h"
#include "shell/ui/screen.h"
#include "tests/support/menu_screen_fixture.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::MenuScreenTest;
using testing::ScreenCells;

class NavigateMenusTest : public MenuScreenTest {
 protected:
  // Runs the navigation from the main menu until Alt-X leaves it.
  void NavigateUntilLeft() {
    try {
      NavigateMenus(root());
    } catch (const RecoveryJump& jump) {
      EXPECT_EQ(jump.value, 2);
    }
    EXPECT_TRUE(screen_.AllInputTaken());
    EXPECT_EQ(HelpContext().depth, 0);
  }
  // Whether some screen showed `text` on 0-based `row`.
  bool Showed(int row, const std::string& text) {
    for (const ScreenCells& s : screen_.Snapshots()) {
      if (DialogScreen::Text(s, row).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

// Into a submenu and out again: the submenu shows its name as its title,
// Esc leads back to its item, Esc on the main menu does nothing, and
// Ctrl-Home goes to the main menu's first item.
TEST_F(NavigateMenusTest, SubmenusAndBack) {
  AddItems(root(), {"Word processor"});
  MenuItem* games = AddSubmenu(root(), "Games", {"Chess", "Go", "Poker"});
  std::snprintf(TheNavigation().title, sizeof TheNavigation().title, "Main Menu");
  screen_.Keys({key::kEsc, '2', key::kDown, key::kEsc});
  screen_.Keys({key::kDown, key::kEnter, key::kDown, key::kCtrlHome, key::kAltX});
  NavigateUntilLeft();

  // The submenu, 3 items of width 7 under the title "Games" (w = 7).
  EXPECT_TRUE(Showed(7, "Games"));
  EXPECT_TRUE(Showed(10, "1. Chess"));
  // Back on the main menu with the cursor on "Games".
  EXPECT_TRUE(Showed(11, "\x10 2. Games"));
  EXPECT_EQ(games->data.submenu->cursorIndex, 1);
  EXPECT_EQ(root()->cursorIndex, 0);
  EXPECT_EQ(TheNavigation().currentMenu, root());
  EXPECT_TRUE(TheShell().topLevel);
}

// Leaving or choosing with items selected asks first: Esc keeps the
// selection and the menu, Enter clears the selection and goes on.
TEST_F(NavigateMenusTest, SelectedItemsAreConfirmed) {
  MenuItem* games = AddSubmenu(root(), "Games", {"Chess", "Go"});
  Menu* submenu = games->data.submenu;
  screen_.Keys({'1', key::kAltS, key::kEsc, key::kEsc});
  screen_.Keys({key::kEsc, key::kEnter, key::kAltX});
  NavigateUntilLeft();
  EXPECT_TRUE(Showed(9, "You have menu items selected."));
  EXPECT_TRUE(Showed(10, "To unselect them and proceed,"));
  EXPECT_TRUE(Showed(11, "press Enter."));
  EXPECT_EQ(ItemAt(submenu, 0)->selectionMark, 0);
  EXPECT_TRUE(Showed(10, "\x10 1. Games"));
}

// A command deep in the work of a menu opens a submenu through the
// navigation's recovery point; the windows it left open are closed.
MenuItem* g_submenuToOpen = nullptr;
void OpenFromTheList(MenuItem*, int) {
  if (g_submenuToOpen == nullptr) return;
  MenuItem* item = g_submenuToOpen;
  g_submenuToOpen = nullptr;
  PushWindow(1, 1, 80, 25);
  OpenSubmenu(item);
}

TEST_F(NavigateMenusTest, OpenSubmenuFromACommand) {
  AddItems(root(), {"Word processor"});
  MenuItem* games = AddSubmenu(root(), "Games", {"Chess"});
  root()->cursorMoved = &OpenFromTheList;
  g_submenuToOpen = games;
  const int windows = OpenWindowCount();
  screen_.Keys({key::kEsc, key::kAltX});
  NavigateUntilLeft();
  EXPECT_TRUE(Showed(10, "1. Chess"));
  // Alt-X left from inside the menu's own window; the command's is gone.
  EXPECT_EQ(OpenWindowCount(), windows + 1);
}

}  // namespace
}  // namespace korvane
