/*
 * Waits for a key or mouse click while a field is edited and turns clicks into key codes, so the
 * editor handles one kind of input. The clicked cell stays in the shared mouse state, where the
 * form reads it to choose the field and cursor column.
 */
#include "shell/ui/field_input.h"

#include "shell/ui/keyboard.h"
#include "shell/ui/ui_hooks.h"

namespace korvane {
namespace {

// "F1-Help" takes columns 1-7 of the function-key bar on screen row 2
// (0-based: row 1, columns 0-6).
constexpr int kBarRow = 1;
constexpr int kHelpEntryEnd = 6;

// Waits until the buttons are released or the pointer leaves `cell`.
void WaitForReleaseOrMove(MouseCell cell) {
  while (MouseHeld() != 0 && MousePosition() == cell) {
  }
}

}  // namespace

FieldArea FieldAreaOf(const DialogLine& line, const Dialog& dialog) {
  // Both origins are 1-based, hence the - 1: left 10, column 2 and labelLength 6 put the field at
  // screen column 17. The result holds only once drawing has set labelLength.
  return {dialog.left + line.column - 1 + line.labelLength, dialog.top + line.row - 1, line.width};
}

DialogLine* FieldAt(const Dialog& dialog, MouseCell cell) {
  const int row = cell.row + 1;
  const int column = cell.column + 1;
  for (DialogLine* line = dialog.firstLine; line != nullptr; line = line->next) {
    if (line->value == nullptr) continue;
    const FieldArea area = FieldAreaOf(*line, dialog);
    if (row == area.row && column >= area.left && column < area.left + area.width) return line;
  }
  return nullptr;
}

KeyCode FieldInput(const Dialog& dialog) {
  if (!TheMouse().present) return WaitForInput(true);
  for (;;) {
    if (TheUiHooks().clockTick != nullptr) TheUiHooks().clockTick();
    if (PollKey() != key::kNone) return ReadKey();
    const uint8_t buttons = MouseButtons();
    if (buttons == 0) continue;
    // Must come before clickCell is read, since both the hit test and the form work from that
    // cell.
    RecordClick(buttons);
    const MouseCell cell = TheMouse().clickCell;
    if (buttons & kRightButton) {
      WaitForRelease();
      return key::kEsc;
    }
    if (FieldAt(dialog, cell) != nullptr) {
      WaitForReleaseOrMove(cell);
      return key::kFieldClick;
    }
    WaitForRelease();
    if (cell.row == kBarRow && cell.column <= kHelpEntryEnd) return key::kF1;
    return key::kNoTarget;
  }
}

}  // namespace korvane
