#include "shell/ui/list_mouse.h"

#include "shell/services/bios_services.h"
#include "shell/services/working_state.h"
#include "shell/ui/keyboard.h"
#include "shell/ui/mouse.h"
#include "shell/ui/ui_hooks.h"

namespace korvane {
namespace {

// The previous answer of ListMouseInput, so that two clicks on nothing in a
// row give FF00h and then 0.
KeyCode g_previousAnswer = key::kNone;
const WorkingStateReset kResetListMouse{[] { g_previousAnswer = key::kNone; }};

// The function-key bar is screen row 2; "F1-Help" takes its columns 1-7.
constexpr int kBarRow = 2;
constexpr int kHelpEntryEnd = 7;

// Shift-key bits of the BIOS keyboard flags.
constexpr uint8_t kShiftKeys = 0x03;

bool InBox(const ListBoxView& view, int column, int row) {
  return column >= view.left && column <= view.right && row >= view.top && row <= view.bottom;
}

bool OnItemRows(const ListBoxView& view, int column, int row) {
  return column >= view.left && column <= view.right && row >= view.firstItemRow &&
         row < view.firstItemRow + view.visibleRows;
}

// While a button is held, lets the highlight follow the pointer over the
// item rows; returns the cell where the buttons went up.
MouseCell FollowWhileHeld(ListMouseTarget& list) {
  while (MouseHeld() != 0) {
    const MouseCell cell = MousePosition();
    const ListBoxView view = list.View();
    const int row = cell.row + 1;
    if (OnItemRows(view, cell.column + 1, row) && row != view.highlightRow && list.IsItemRow(row)) {
      list.MoveHighlight(row);
    }
  }
  return MousePosition();
}

// The key that a left click released at `cell` means.
KeyCode ClickKey(ListMouseTarget& list, MouseCell cell) {
  const ListBoxView view = list.View();
  const int column = cell.column + 1;
  const int row = cell.row + 1;
  if (InBox(view, column, row)) {
    if (view.longerThanBox && row == view.firstItemRow - 1) return key::kPgUp;
    if (view.longerThanBox && row == view.firstItemRow + view.visibleRows) return key::kPgDn;
    if (OnItemRows(view, column, row) && list.IsItemRow(row)) {
      if (row != view.highlightRow) list.MoveHighlight(row);
      return (BiosShiftFlags() & kShiftKeys) != 0 ? key::kShiftClick : key::kEnter;
    }
  } else if (row == kBarRow) {
    if (column <= kHelpEntryEnd) return key::kF1;
    KeyCode (*barClick)(int) = TheUiHooks().functionKeyBarClick;
    return barClick != nullptr ? barClick(column) : key::kNone;
  }
  return g_previousAnswer == key::kNoTarget ? key::kNone : key::kNoTarget;
}

KeyCode Answer(KeyCode key) {
  g_previousAnswer = key;
  return key;
}

}  // namespace

KeyCode ListMouseInput(ListMouseTarget& list) {
  if (!TheMouse().present) return Answer(WaitForInput(true));
  {
    const ListBoxView view = list.View();
    const MouseCell cell = MousePosition();
    if (InBox(view, cell.column + 1, cell.row + 1)) {
      SetMousePosition(cell.column, static_cast<uint8_t>(view.highlightRow - 1));
    }
  }
  ShowPointer();
  WaitForRelease();
  for (;;) {
    if (TheUiHooks().clockTick != nullptr) TheUiHooks().clockTick();
    if (PollKey() != key::kNone) {
      HidePointer();
      return Answer(ReadKey());
    }
    const uint8_t buttons = MouseButtons();
    if (buttons == 0) continue;
    RecordClick(buttons);
    if (buttons & kRightButton) {
      WaitForRelease();
      return Answer(key::kEsc);
    }
    return Answer(ClickKey(list, FollowWhileHeld(list)));
  }
}

}  // namespace korvane
