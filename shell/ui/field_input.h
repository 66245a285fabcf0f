#pragma once

#include "shell/ui/dialog.h"
#include "shell/ui/key_codes.h"
#include "shell/ui/mouse.h"

namespace korvane {

// Where the field of a drawn dialog line lies on the screen: 1-based screen
// column of its first cell and its row, and the number of cells it shows.
struct FieldArea {
  int left = 0;
  int row = 0;
  int width = 0;
};

// The field of `line` in the drawn `dialog`.
[[nodiscard]] FieldArea FieldAreaOf(const DialogLine& line, const Dialog& dialog);

// The line of `dialog` whose field holds the 0-based screen cell `cell`, or
// null.
[[nodiscard]] DialogLine* FieldAt(const Dialog& dialog, MouseCell cell);

// Waits for the next input of a field being edited, updating the clock.
// Keys are returned as they are; with a mouse, a click on any field of
// `dialog` gives FE00h once the button is released or the pointer leaves
// the cell (the cell is in TheMouse().clickCell), the right button Esc, a
// click on "F1-Help" of the function-key bar F1, and any other click FF00h.
[[nodiscard]] KeyCode FieldInput(const Dialog& dialog);

}  // namespace korvane
