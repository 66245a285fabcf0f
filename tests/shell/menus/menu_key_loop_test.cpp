#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/menus/menu_screen.h"
#include "shell/ui/screen.h"
#include "tests/support/menu_screen_fixture.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::MenuScreenTest;

// A built-in list of `count` items of display kind `kind`; the items at
// `separators` are separator lines.
Menu* MakeList(int count, uint16_t kind, std::vector<int> separators = {}) {
  Menu* menu = NewMenu();
  MenuItem* last = nullptr;
  for (int i = 0; i < count; ++i) {
    MenuItem* item = NewNamedMenuItem(("Line " + std::to_string(i)).c_str());
    item->displayKind = kind;
    for (int s : separators) {
      if (s == i) item->displayKind = kSeparatorKind;
    }
    if (last != nullptr) {
      last->next = item;
    } else {
      menu->firstItem = item;
    }
    last = item;
  }
  BuildMenu(menu, Numbering::kRenumber);
  menu->pullDown = 1;
  return menu;
}

class MenuKeyLoopTest : public MenuScreenTest {
 protected:
  // Runs the list engine on `menu` drawn in a box, from cursor `start`, with
  // `keys` and a final Enter; returns the index of the item it ends on.
  int RunTo(Menu* menu, int start, std::initializer_list<KeyCode> keys, int top = 0) {
    menu->cursorIndex = static_cast<uint16_t>(start);
    menu->topItem = ItemAt(menu, top);
    PushWindow(20, 4, 60, 4 + menu->visibleRows + 1);
    DrawMenuWindow(menu);
    screen_.Keys(keys);
    screen_.Keys({key::kEnter});
    KeyCode key = key::kNone;
    MenuItem* item = MenuKeyLoop(menu, key);
    PopWindow();
    EXPECT_EQ(key, key::kEnter);
    return IndexOf(menu, item);
  }
};

// Up and Down skip separators and go round only when every item is shown;
// in a list longer than its box they stop at either end.
TEST_F(MenuKeyLoopTest, MovesSkippingSeparators) {
  struct Case {
    const char* name;
    int count;
    std::vector<int> separators;
    int start;
    std::vector<KeyCode> keys;
    int end;
  };
  const Case cases[] = {
      {"down over a separator", 5, {1}, 0, {key::kDown}, 2},
      {"up over a separator", 5, {1}, 2, {key::kUp}, 0},
      {"down from the last goes round", 5, {1}, 4, {key::kDown}, 0},
      {"up from the first goes round", 5, {1}, 0, {key::kUp}, 4},
      {"round to the last before a separator", 5, {4}, 0, {key::kUp}, 3},
      {"all of 14 shown: round", 14, {}, 13, {key::kDown}, 0},
      {"longer than the box: down stays", 20, {}, 19, {key::kDown}, 19},
      {"longer than the box: up stays", 20, {}, 0, {key::kUp}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu* menu = MakeList(c.count, kBuiltInCommandKind, c.separators);
    const int top = c.start >= menu->visibleRows ? c.start - menu->visibleRows + 1 : 0;
    for (KeyCode k : c.keys) screen_.Keys({k});
    EXPECT_EQ(RunTo(menu, c.start, {}, top), c.end);
  }
}

// PgUp and PgDn move a page less one row in a list longer than its box,
// never past the last item, and do nothing when everything is shown;
// Down off the last row scrolls by one.
TEST_F(MenuKeyLoopTest, PagesAndScrolling) {
  struct Case {
    const char* name;
    int count;
    int start;
    int top;
    std::vector<KeyCode> keys;
    int end;
    int endTop;
  };
  const Case cases[] = {
      {"page down", 20, 2, 0, {key::kPgDn}, 13, 13},
      {"page down twice stops at the last", 20, 0, 0, {key::kPgDn, key::kPgDn}, 19, 19},
      {"page up", 20, 19, 19, {key::kPgUp}, 6, 6},
      {"page up at the top", 20, 5, 0, {key::kPgUp}, 0, 0},
      {"no paging when all fit", 8, 3, 0, {key::kPgDn, key::kPgUp}, 3, 0},
      {"down off the last row scrolls", 20, 13, 0, {key::kDown}, 14, 1},
      {"up off the first row scrolls", 20, 6, 6, {key::kUp}, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu* menu = MakeList(c.count, kTextLineKind);
    for (KeyCode k : c.keys) screen_.Keys({k});
    EXPECT_EQ(RunTo(menu, c.start, {}, c.top), c.end);
    EXPECT_EQ(IndexOf(menu, menu->topItem), c.endTop);
  }
}

// In a list without numbers a typed character ends the engine without an
// item; in a numbered one it is ignored. Keys for the caller come back with
// the current item, Esc and Tab without one.
TEST_F(MenuKeyLoopTest, KeysThatEndTheList) {
  struct Case {
    const char* name;
    uint16_t kind;
    KeyCode key;
    bool withItem;
  };
  const Case cases[] = {
      {"letter in a list", kTextLineKind, 'x', false},
      {"digit in a list", kTextLineKind, '5', false},
      {"Esc", kBuiltInCommandKind, key::kEsc, false},
      {"Tab", kBuiltInCommandKind, key::kTab, false},
      {"F10", kBuiltInCommandKind, key::kF10, true},
      {"Home", kTextLineKind, key::kHome, true},
      {"Del", kTextLineKind, key::kDel, true},
      {"Backspace", kTextLineKind, key::kBackspace, true},
      {"Alt-U", kTextLineKind, key::kAltU, true},
      {"Ctrl-End", kTextLineKind, key::kCtrlEnd, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu* menu = MakeList(4, c.kind);
    menu->cursorIndex = 1;
    PushWindow(20, 4, 60, 9);
    DrawMenuWindow(menu);
    screen_.Keys({c.key});
    KeyCode key = key::kNone;
    MenuItem* item = MenuKeyLoop(menu, key);
    PopWindow();
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(item, c.withItem ? ItemAt(menu, 1) : nullptr);
  }
  // In a numbered menu a letter beyond the items is not an answer.
  Menu* menu = MakeList(4, kBuiltInCommandKind);
  EXPECT_EQ(RunTo(menu, 2, {'x', 'Z', '0'}), 2);
}

// The cursor-moved callback hears of every move, and of Ctrl-PgUp and
// Ctrl-PgDn as a direction without a move.
std::vector<std::pair<int, int>> g_moves;
Menu* g_movedMenu = nullptr;
void NoteMove(MenuItem* item, int direction) {
  g_moves.emplace_back(IndexOf(g_movedMenu, item), direction);
}

TEST_F(MenuKeyLoopTest, CursorMovedCallback) {
  Menu* menu = MakeList(20, kTextLineKind);
  menu->cursorMoved = &NoteMove;
  g_movedMenu = menu;
  g_moves.clear();
  screen_.Keys({key::kDown, key::kCtrlPgDn, key::kCtrlPgUp});
  EXPECT_EQ(RunTo(menu, 0, {}), 1);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {1, 1}, {1, -1}};
  EXPECT_EQ(g_moves, expected);
}

// Rows past the end of a list show its blank-row text, from the pointer
// column on: the box character of a command reference row (a name padded
// to 9 columns) and of its blank rows (11 blanks) stand in one column.
TEST_F(MenuKeyLoopTest, BlankRowsAfterTheLastItem) {
  Menu* menu = MakeList(20, kTextLineKind);
  for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
    item->name = CopyString((std::string(item->name) + "  \xB3").c_str());
  }
  menu->blankRowText = "           \xB3";
  EXPECT_EQ(RunTo(menu, 0, {key::kPgDn, key::kPgDn}), 19);
  const auto& last = screen_.Last();
  // The window starts at column 20 (0-based 19).
  EXPECT_EQ(DialogScreen::TextAt(last, 22, 4, 10), "Line 19  \xB3");
  for (int row = 5; row <= 17; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(DialogScreen::TextAt(last, 20, row, 12), "           \xB3");
    EXPECT_EQ(DialogScreen::Attributes(last, row).substr(40, 24), "383838383838383838383838");
  }
}

}  // namespace
}  // namespace korvane
