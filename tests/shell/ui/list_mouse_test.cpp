#include "shell/ui/list_mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/ui/mouse.h"
#include "shell/ui/ui_hooks.h"
#include "tests/support/dialog_screen.h"

namespace korvane {
namespace {

using testing::DialogScreen;

// A list box over screen columns 30-50 and rows 5-15 (1-based) with items
// on rows 6-14; row 8 is a separator.
class FakeList : public ListMouseTarget {
 public:
  ListBoxView View() const override {
    return {.left = 30,
            .top = 5,
            .right = 50,
            .bottom = 15,
            .firstItemRow = 6,
            .visibleRows = 9,
            .longerThanBox = longer,
            .highlightRow = highlight};
  }
  bool IsItemRow(int row) const override { return row != 8; }
  void MoveHighlight(int row) override {
    highlight = row;
    moves.push_back(row);
  }

  bool longer = true;
  int highlight = 6;
  std::vector<int> moves;
};

platform::MachineOptions WithMouse() {
  platform::MachineOptions options;
  options.mouse = 1;
  return options;
}

// 0-based cells of the 1-based rows and columns of the list.
constexpr int kColumn = 39;  // 1-based column 40

TEST(ListMouseTest, ClicksInAndAroundTheList) {
  struct Case {
    const char* name;
    bool longer;
    int column;  // 0-based cell
    int row;
    uint8_t buttons;
    uint8_t shift;
    KeyCode key;
    int highlight;
  };
  const Case cases[] = {
      {"item", true, kColumn, 9, 1, 0, key::kEnter, 10},
      {"item with Shift", true, kColumn, 9, 1, 0x02, key::kShiftClick, 10},
      {"highlighted item", true, kColumn, 5, 1, 0, key::kEnter, 6},
      {"separator", true, kColumn, 7, 1, 0, key::kNoTarget, 6},
      {"right button", true, kColumn, 9, 2, 0, key::kEsc, 6},
      {"row above the items", true, kColumn, 4, 1, 0, key::kPgUp, 6},
      {"row below the items", true, kColumn, 14, 1, 0, key::kPgDn, 6},
      {"row above, all items fit", false, kColumn, 4, 1, 0, key::kNoTarget, 6},
      {"outside the box", true, 5, 20, 1, 0, key::kNoTarget, 6},
      {"F1-Help on the bar", true, 6, 1, 1, 0, key::kF1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogScreen screen(WithMouse());
    FakeList list;
    list.longer = c.longer;
    screen.Click(c.column, c.row, c.buttons, c.shift);
    EXPECT_EQ(ListMouseInput(list), c.key);
    EXPECT_EQ(list.highlight, c.highlight);
    EXPECT_TRUE(TheMouse().visible);
  }
}

TEST(ListMouseTest, AKeyHidesThePointer) {
  DialogScreen screen(WithMouse());
  FakeList list;
  screen.Keys({key::kDown});
  EXPECT_EQ(ListMouseInput(list), key::kDown);
  EXPECT_FALSE(TheMouse().visible);
}

TEST(ListMouseTest, WithoutAMouseItWaitsForAKey) {
  DialogScreen screen;
  FakeList list;
  screen.Keys({'7'});
  EXPECT_EQ(ListMouseInput(list), '7');
}

// The pointer starts on the highlighted row when it lies in the box.
TEST(ListMouseTest, PointerMovesToTheHighlightedRow) {
  DialogScreen screen(WithMouse());
  FakeList list;
  list.highlight = 11;
  SetMousePosition(kColumn, 13);
  screen.Keys({key::kEnter});
  (void)ListMouseInput(list);
  EXPECT_EQ(MousePosition(), (MouseCell{kColumn, 10}));
}

// Two clicks on nothing in a row: FF00h, then 0 so that the caller redraws.
TEST(ListMouseTest, ASecondClickOnNothingGivesZero) {
  DialogScreen screen(WithMouse());
  FakeList list;
  screen.Click(2, 22);
  screen.Click(3, 22);
  screen.Click(4, 22);
  EXPECT_EQ(ListMouseInput(list), key::kNoTarget);
  EXPECT_EQ(ListMouseInput(list), key::kNone);
  EXPECT_EQ(ListMouseInput(list), key::kNoTarget);
}

// While the button is held the highlight follows the pointer over the items
// (not onto the separator); the release chooses the item under it.
TEST(ListMouseTest, TheHighlightFollowsADrag) {
  DialogScreen screen(WithMouse());
  screen.console().takeEveryLook = true;  // a drag goes on while the list follows it
  FakeList list;
  // Rows 9, 8 (the separator), 11 and 12.
  screen.Drag({{kColumn, 8}, {kColumn, 7}, {kColumn, 10}, {kColumn, 11}});
  EXPECT_EQ(ListMouseInput(list), key::kEnter);
  EXPECT_EQ(list.highlight, 12);
  EXPECT_EQ(list.moves, (std::vector<int>{11, 12}));
}

TEST(ListMouseTest, BarClicksAskTheMenus) {
  DialogScreen screen(WithMouse());
  TheUiHooks().functionKeyBarClick = [](int column) -> KeyCode {
    return column >= 70 ? key::kAltX : column < 20 ? key::kF2 : key::kNone;
  };
  FakeList list;
  screen.Click(12, 1);
  screen.Click(72, 1);
  screen.Click(40, 1);
  EXPECT_EQ(ListMouseInput(list), key::kF2);
  EXPECT_EQ(ListMouseInput(list), key::kAltX);
  EXPECT_EQ(ListMouseInput(list), key::kNone);
}

}  // namespace
}  // namespace korvane
