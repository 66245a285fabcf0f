#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "shell/menus/menu_screen.h"
#include "shell/services/recovery.h"
#include "shell/ui/screen.h"
#include "tests/support/menu_screen_fixture.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::ExpectedScreen;
using testing::MenuScreenTest;
using testing::ScreenCells;

class ShowMenuTest : public MenuScreenTest {};

// The main menu of a set of three items, cell by cell: the title line with
// the set's name, the function-key bar, the centred box with its title and
// shadows over the background.
TEST_F(ShowMenuTest, MainScreenOfASmallSet) {
  AddItems(root(), {"Word processor", "Spreadsheet", "Games"});
  screen_.Keys({key::kEsc});
  KeyCode key = key::kNone;
  EXPECT_EQ(ShowMenu(root(), "Main Menu", key), nullptr);
  EXPECT_EQ(key, key::kEsc);

  ExpectedScreen expected;
  expected.Fill(0, 0, 80, ' ', 0x1B);
  expected.Put(0, 0, "WORK.SET", 0x13);
  expected.Put(0, 34, "Main Menu", 0x1B);
  expected.Fill(1, 0, 80, ' ', 0x03);
  expected.Put(1, 0, "F1-Help  F2-DOS utilities  F3-Menu setup  F4-Configuration", 0x03);
  expected.Put(1, 70, "Alt-X Exit", 0x03);
  // Title box over columns 30-51 and rows 7-10 (the menu is 16 wide).
  expected.Fill(6, 29, 22, ' ', 0x0B);
  expected.Fill(7, 29, 22, ' ', 0x0B);
  expected.Put(7, 35, "Main Menu", 0x0B);
  expected.Fill(8, 29, 22, '_', 0x08);
  expected.Fill(7, 28, 1, '\xB1', 0x10);
  expected.Fill(8, 28, 1, '\xB1', 0x10);
  // Items window over rows 10-15, its first row blank.
  for (int row = 9; row <= 14; ++row) expected.Fill(row, 29, 22, ' ', 0x31);
  expected.Put(10, 30, "\x10 ", 0x3B);
  expected.Put(10, 32, "1. Word processor", 0x3F);
  expected.Put(11, 30, "  ", 0x3B);
  expected.Put(11, 32, "2. Spreadsheet", 0x31);
  expected.Put(12, 30, "  ", 0x3B);
  expected.Put(12, 32, "3. Games", 0x31);
  for (int row = 10; row <= 15; ++row) expected.Fill(row, 28, 1, '\xB1', 0x10);
  expected.Fill(15, 29, 21, '\xB1', 0x10);
  ExpectScreen(screen_.Last(), expected);
}

// In a monochrome scheme the title is underlined with a rule one cell
// shorter than the box, and no shadow is drawn.
TEST_F(ShowMenuTest, MonochromeTitleRule) {
  SetColorScheme(4);
  AddItems(root(), {"Word processor", "Spreadsheet", "Games"});
  screen_.Keys({key::kEsc});
  KeyCode key = key::kNone;
  (void)ShowMenu(root(), "Main Menu", key);
  const ScreenCells& s = screen_.Last();
  EXPECT_EQ(DialogScreen::TextAt(s, 29, 8, 21), std::string(21, '\xC4'));
  EXPECT_NE(DialogScreen::TextAt(s, 50, 8, 1), "\xC4");
  EXPECT_EQ(DialogScreen::TextAt(s, 29, 15, 21).find('\xB1'), std::string::npos);
}

// Where the box of a menu lies for a few sizes: its items window (1-based
// columns and rows), checked at its corners, with the title box three rows
// above it and the shadow below.
TEST_F(ShowMenuTest, BoxGeometry) {
  struct Case {
    int items;
    const char* name;
    int left, right, top, bottom;
  };
  const std::string wide(68, 'W');
  const Case cases[] = {
      {1, "A", 37, 45, 10, 15},          {3, "Program 10", 32, 49, 10, 15},
      {4, "Program 10", 32, 49, 11, 16}, {10, "Program 10", 32, 49, 8, 19},
      {14, "Program 10", 32, 49, 6, 21}, {2, wide.c_str(), 2, 77, 10, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    Menu* menu = NewMenu();
    for (int i = 0; i < c.items; ++i) AddItems(menu, {c.name});
    screen_.Keys({key::kEsc});
    KeyCode key = key::kNone;
    (void)ShowMenu(menu, "", key);
    const ScreenCells& s = screen_.Last();
    auto attribute = [&s](int column, int row) {
      return s[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2 + 1)];
    };
    auto character = [&s](int column, int row) {
      return s[static_cast<size_t>(((row - 1) * 80 + column - 1) * 2)];
    };
    EXPECT_EQ(attribute(c.left, c.top), 0x31);
    EXPECT_EQ(attribute(c.right, c.bottom), 0x31);
    EXPECT_EQ(attribute(c.right + 1, c.bottom), 0x18);
    EXPECT_EQ(attribute(c.left - 1, c.top + 1), 0x10);
    EXPECT_EQ(character(c.left, c.bottom + 1), 0xB1);
    EXPECT_EQ(attribute(c.left, c.bottom + 1), 0x10);
    EXPECT_EQ(attribute(c.left, c.top - 3), 0x0B);
    EXPECT_EQ(attribute(c.left - 1, c.top - 3), 0x18);
    EXPECT_EQ(character(c.left, c.top - 1), '_');
    // The first item on the window's second row.
    EXPECT_EQ(DialogScreen::TextAt(s, c.left + 2, c.top, 3), "1. ");
  }
}

// Typing a number or letter chooses the item shown with it; "a" and "A"
// are the tenth item, letters beyond the last item and "0" choose nothing.
TEST_F(ShowMenuTest, TypedNumbersAndLetters) {
  AddItems(root(), {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"});
  struct Case {
    const char* typed;
    int chosen;  // index, or -1 when Esc ends it
  };
  const Case cases[] = {
      {"a", 9}, {"A", 9}, {"3", 2}, {"B", -1}, {"0", -1}, {"b0z", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    root()->cursorIndex = 0;
    screen_.Type(c.typed);
    if (c.chosen < 0) screen_.Keys({key::kEsc});
    KeyCode key = key::kNone;
    MenuItem* item = ShowMenu(root(), "Main Menu", key);
    if (c.chosen < 0) {
      EXPECT_EQ(key, key::kEsc);
      EXPECT_EQ(item, nullptr);
      EXPECT_EQ(root()->cursorIndex, 0);
    } else {
      EXPECT_EQ(key, key::kEnter);
      EXPECT_EQ(item, ItemAt(root(), c.chosen));
    }
  }
  // The tenth item is drawn with its letter.
  EXPECT_EQ(DialogScreen::TextAt(screen_.Last(), 36, 17, 6), "A. Ten");
}

// Alt-X leaves the shell from the main menu of the first set, with the
// screen left blank for DOS; in a submenu the bar offers "Esc-Previous menu"
// and Alt-X does nothing.
TEST_F(ShowMenuTest, AltXOnlyWhereOffered) {
  MenuItem* games = AddSubmenu(root(), "Games", {"Chess"});
  Menu* submenu = games->data.submenu;

  TheNavigation().currentMenu = submenu;
  screen_.Keys({key::kAltX, key::kEsc});
  KeyCode key = key::kNone;
  EXPECT_EQ(ShowMenu(submenu, "Games", key), nullptr);
  EXPECT_EQ(key, key::kEsc);
  EXPECT_EQ(DialogScreen::TextAt(screen_.Last(), 63, 1, 17), "Esc-Previous menu");

  TheNavigation().currentMenu = root();
  screen_.Keys({key::kAltX});
  try {
    (void)ShowMenu(root(), "Main Menu", key);
    ADD_FAILURE() << "Alt-X did not leave";
  } catch (const RecoveryJump& jump) {
    EXPECT_EQ(jump.value, 2);
  }
  const ScreenCells now = screen_.Now();
  std::string plain;
  for (int column = 0; column < 80; ++column) plain += "07";
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(DialogScreen::Text(now, row), std::string(80, ' '));
    EXPECT_EQ(DialogScreen::Attributes(now, row), plain);
  }
}

// Alt-S marks the current item and moves on, Shift-click marks the item
// clicked, Alt-U clears every mark.
TEST_F(ShowMenuTest, SelectionMarks) {
  AddItems(root(), {"One", "Two", "Three"});
  screen_.Keys({key::kAltS, key::kAltS, key::kEsc});
  KeyCode key = key::kNone;
  (void)ShowMenu(root(), "Main Menu", key);
  EXPECT_EQ(ItemAt(root(), 0)->selectionMark, '*');
  EXPECT_EQ(ItemAt(root(), 1)->selectionMark, '*');
  EXPECT_EQ(ItemAt(root(), 2)->selectionMark, 0);
  EXPECT_EQ(root()->cursorIndex, 2);
  EXPECT_EQ(DialogScreen::TextAt(screen_.Last(), 33, 10, 8), "  *1. On");
  EXPECT_EQ(DialogScreen::TextAt(screen_.Last(), 33, 12, 8), " \x10 3. Th");

  screen_.Keys({key::kAltU, key::kEsc});
  (void)ShowMenu(root(), "Main Menu", key);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ItemAt(root(), i)->selectionMark, 0);
}

// Ctrl-F1 shows the information box over the menu; Esc closes it.
TEST_F(ShowMenuTest, InformationBox) {
  AddItems(root(), {"One"});
  screen_.Keys({key::kCtrlF1, key::kEsc, key::kEsc});
  KeyCode key = key::kNone;
  (void)ShowMenu(root(), "Main Menu", key);
  bool shown = false;
  const std::regex memory("Available memory:  [0-9]+ bytes");
  for (const ScreenCells& s : screen_.Snapshots()) {
    std::string all;
    for (int row = 0; row < 25; ++row) all += DialogScreen::Text(s, row) + "\n";
    if (all.find("ZUM:Korvane Version 1.00") != std::string::npos &&
        all.find("Information") != std::string::npos && std::regex_search(all, memory)) {
      shown = true;
    }
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(key, key::kEsc);
}

}  // namespace
}  // namespace korvane
