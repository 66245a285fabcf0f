/*
 * Runs a form from drawing to restoring the screen. Its loop hands one field at a time to the
 * editor, which gives back the key that ended editing and the cursor column; these choose the next
 * field and where editing starts in it. Enter and Esc end the loop, and a click inside the body
 * but off the fields counts as Enter. Each field's text is stored as the field is left, so Esc
 * drops only the edits of the current field.
 */
#include <cstring>

#include "shell/ui/dialog.h"
#include "shell/ui/field_input.h"
#include "shell/ui/keyboard.h"
#include "shell/ui/mouse.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

bool IsField(const DialogLine* line) {
  return line->value != nullptr;
}

DialogLine* FirstField(const Dialog& dialog) {
  for (DialogLine* line = dialog.firstLine; line != nullptr; line = line->next) {
    if (IsField(line)) return line;
  }
  return nullptr;
}

DialogLine* LastField(const Dialog& dialog) {
  DialogLine* last = nullptr;
  for (DialogLine* line = dialog.firstLine; line != nullptr; line = line->next) {
    if (IsField(line)) last = line;
  }
  return last;
}

// The field after `line`, the first one after the last.
DialogLine* NextField(const Dialog& dialog, DialogLine* line) {
  for (DialogLine* next = line->next; next != nullptr; next = next->next) {
    if (IsField(next)) return next;
  }
  // With a single field this gives `line` itself, which is how EditFields recognises a one-field
  // form.
  return FirstField(dialog);
}

// The field before `line`, the last one before the first.
DialogLine* PreviousField(const Dialog& dialog, DialogLine* line) {
  for (DialogLine* previous = line->previous; previous != nullptr; previous = previous->previous) {
    if (IsField(previous)) return previous;
  }
  return LastField(dialog);
}

// The cursor column in field `to` that keeps screen column `screenColumn`,
// as far as the field and its text reach.
uint16_t KeepScreenColumn(const Dialog& dialog, const DialogLine& to, int screenColumn) {
  // Coming from screen column 30 to a field that starts at 20, is 15 wide and holds 6 unscrolled
  // characters, 10 is cut to 6, just after the text. A field that starts further right gives a
  // negative column, which becomes 0.
  int column = screenColumn - FieldAreaOf(to, dialog).left;
  const int textInView = static_cast<int>(std::strlen(to.value)) - to.scroll;
  if (column > textInView) column = textInView;
  if (column > to.width - 1) column = to.width - 1;
  if (column < 0) column = 0;
  return static_cast<uint16_t>(column);
}

bool InsideBody(const Dialog& dialog, MouseCell cell) {
  const int row = cell.row + 1;
  const int column = cell.column + 1;
  return row >= dialog.top && row <= dialog.bottom && column >= dialog.left &&
         column <= dialog.right;
}

void DrawBar() {
  if (TheScreenHooks().drawFunctionKeyBar != nullptr) TheScreenHooks().drawFunctionKeyBar();
}

// Moves between the fields of a drawn form until Enter or Esc.
KeyCode EditFields(Dialog& dialog) {
  DialogLine* current = FirstField(dialog);
  uint16_t column = 0;
  // The only field of a form starts with the cursor after its text.
  KeyCode key = NextField(dialog, current) == current ? key::kTextEnd : key::kNone;
  for (;;) {
    EditField(*current, dialog, column, key);
    // Taken before `current` changes, because the column counts from the field just left.
    const int screenColumn = FieldAreaOf(*current, dialog).left + column;
    switch (key) {
      case key::kTab:
        current = NextField(dialog, current);
        column = 0;
        break;
      case key::kDown:
        current = NextField(dialog, current);
        column = KeepScreenColumn(dialog, *current, screenColumn);
        break;
      case key::kShiftTab:
        current = PreviousField(dialog, current);
        column = 0;
        break;
      case key::kUp:
        current = PreviousField(dialog, current);
        column = KeepScreenColumn(dialog, *current, screenColumn);
        break;
      case key::kFieldClick:
        if (DialogLine* clicked = FieldAt(dialog, TheMouse().clickCell)) {
          current = clicked;
          column = static_cast<uint16_t>(TheMouse().clickCell.column + 1 -
                                         FieldAreaOf(*clicked, dialog).left);
        }
        break;
      case key::kNoTarget:
        if (InsideBody(dialog, TheMouse().clickCell)) return key::kEnter;
        break;
      case key::kEnter:
      case key::kEsc:
        return key;
      // PgUp, PgDn, F10 or the 0 left by a hot key move nothing: the same field is edited again
      // from the same column.
      default:
        break;
    }
    // Otherwise the next EditField would take the old key as its first one, and a Tab would end
    // each field at once without waiting for input.
    key = key::kNone;
  }
}

}  // namespace

KeyCode Form(Dialog& dialog, const char* title) {
  DrawBar();
  void* saved = DrawDialog(dialog, title);
  KeyCode key = key::kNone;
  // EditFields dereferences the first field straight away, so a form without one must not reach
  // it.
  if (FirstField(dialog) == nullptr) {
    (void)WaitForInput(true);
  } else {
    key = EditFields(dialog);
  }
  HideCursor();
  RestoreArea(saved);
  PopWindow();
  DrawBar();
  return key;
}

}  // namespace korvane
