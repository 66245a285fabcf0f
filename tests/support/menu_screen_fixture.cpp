/*
 * Paints the screen a test expects, compares it with a real one, and prepares a shell whose main
 * menu is still empty. An ExpectedScreen starts as background, Put and Fill overwrite cells, and
 * ExpectScreen checks the result. The MenuScreenTest constructor sets the shell's global hooks,
 * configuration and current menu set, and AddItems and AddSubmenu then extend that set's linked
 * lists.
 */
#include "tests/support/menu_screen_fixture.h"

#include <cstdio>

#include "shell/config/config.h"
#include "shell/menus/current_menu_set.h"
#include "shell/menus/menu_screen.h"
#include "shell/start/builtin_menus_table.h"
#include "shell/ui/ui_hooks.h"

namespace korvane::testing {

ExpectedScreen::ExpectedScreen() {
  for (int row = 0; row < 25; ++row) {
    text[row] = std::string(80, '\xB1');
    attributes[row].clear();
    for (int column = 0; column < 80; ++column) attributes[row] += "18";
  }
}

// An attribute takes two hex digits, so column 5 is index 5 in `text` but 10 in `attributes`.
// Nothing is clipped or wrapped: the piece must end within the 80 columns.
void ExpectedScreen::Put(int row, int column, const std::string& piece, uint8_t attribute) {
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", attribute);
  for (size_t i = 0; i < piece.size(); ++i) {
    const size_t c = static_cast<size_t>(column) + i;
    text[row][c] = piece[i];
    attributes[row].replace(2 * c, 2, hex);
  }
}

void ExpectedScreen::Fill(int row, int column, int count, char ch, uint8_t attribute) {
  Put(row, column, std::string(static_cast<size_t>(count), ch), attribute);
}

void ExpectScreen(const ScreenCells& screen, const ExpectedScreen& expected) {
  for (int row = 0; row < 25; ++row) {
    // Names the row in a failure message. The checks do not stop at a mismatch, so one run reports
    // every differing row.
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(DialogScreen::Text(screen, row), expected.text[row]);
    EXPECT_EQ(DialogScreen::Attributes(screen, row), expected.attributes[row]);
  }
}

MenuScreenTest::MenuScreenTest(platform::MachineOptions options) : screen_(options) {
  // Must be read before InstallMenuHooks, so that the test's feed can be put back afterwards.
  void (*feed)() = TheUiHooks().clockTick;
  InstallMenuHooks();
  // The clock is tested by itself; waits for input feed the test's input.
  TheUiHooks().clockTick = feed;
  AttachHotKeys();
  ShellConfig& config = TheShellConfig();
  config.title = CopyString("Main Menu");
  config.selectionMarker = '*';
  config.menuMarker = 0x10;
  std::snprintf(config.timeTemplate, sizeof config.timeTemplate, "hh:mm");
  config.twentyFourHour = 1;
  CurrentMenuSet = NewMenuSetFile("C:\\WORK.SET");
  CurrentMenuSet->rootMenu = NewMenu();
  // Navigation starts at the same menu that root() returns, so items added there belong to the
  // menu in use.
  TheNavigation().currentMenu = CurrentMenuSet->rootMenu;
}

MenuScreenTest::~MenuScreenTest() = default;

Menu* MenuScreenTest::root() const {
  return CurrentMenuSet->rootMenu;
}

void MenuScreenTest::AddItems(Menu* menu, std::initializer_list<const char*> names) {
  // Finds the tail to append to. It stays null for an empty menu, and the first new item then
  // becomes the head.
  MenuItem* last = menu->firstItem;
  while (last != nullptr && last->next != nullptr) last = last->next;
  for (const char* name : names) {
    MenuItem* item = NewNamedMenuItem(name);
    item->type = kProgramItem;
    item->data.text = CopyString("");
    if (last != nullptr) {
      last->next = item;
    } else {
      menu->firstItem = item;
    }
    last = item;
  }
  // The loop sets only the `next` links. The rebuild brings the derived fields up to date, among
  // them itemCount, which AddSubmenu reads next.
  BuildMenu(menu, Numbering::kRenumber);
}

MenuItem* MenuScreenTest::AddSubmenu(Menu* menu, const char* name,
                                     std::initializer_list<const char*> names) {
  AddItems(menu, {name});
  // The new item is the last one: added to a menu of three, it makes the count 4 and has index 3.
  MenuItem* item = ItemAt(menu, menu->itemCount - 1);
  Menu* submenu = NewMenu();
  submenu->title = CopyString(name);
  // The link must go both ways: the submenu names its parent item here, and the item gets its
  // submenu below.
  submenu->parentItem = item;
  item->type = kSubmenuItem;
  item->data.submenu = submenu;
  AddItems(submenu, names);
  return item;
}

}  // namespace korvane::testing
