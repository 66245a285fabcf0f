#pragma once

#include "shell/ui/key_codes.h"

namespace korvane {

// What the list engine shows of a list, for the mouse: the list box and the
// rows of its visible items, in 1-based screen cells.
struct ListBoxView {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int firstItemRow = 0;        // screen row of the first visible item
  int visibleRows = 0;         // item rows in the box
  bool longerThanBox = false;  // more items than visible rows
  int highlightRow = 0;        // screen row of the highlighted item
};

// The list engine's side of the mouse rules: it knows the items on the rows
// and moves its own highlight.
class ListMouseTarget {
 public:
  virtual ListBoxView View() const = 0;
  // True when screen row `row` shows an item that a click can choose
  // (display kind 2 or below; not a separator or an empty row).
  virtual bool IsItemRow(int row) const = 0;
  // Moves the highlight to the item on screen row `row`, redrawing the rows
  // and calling the list's cursor-moved callback.
  virtual void MoveHighlight(int row) = 0;

 protected:
  ~ListMouseTarget() = default;
};

// Waits for the next input of a list when no key is pending, updating the
// clock. Without a mouse: the next key. With one: the pointer is shown (put
// on the highlighted row when it lies in the box); the highlight follows
// the pointer over the items while a button is held; a key hides the
// pointer and is returned; the right button is Esc; a click on the row just
// above or below the items of a list longer than its box is PgUp or PgDn; a
// click on an item moves the highlight there and is Enter (FD00h with Shift
// held); a click on the function-key bar is the key of what lies there (F1
// for "F1-Help"); any other click is FF00h, or 0 when the previous answer
// was already FF00h (so that the caller redraws).
[[nodiscard]] KeyCode ListMouseInput(ListMouseTarget& list);

}  // namespace korvane
