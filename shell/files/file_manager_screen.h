#pragma once

#include "shell/menus/menu_records.h"

namespace korvane {

// The parts of a list's screen: the panel around the list (title, field
// label, header, rules, counters) with the list box left empty; the window
// of the list box, opened for the list engine (its first row is the upper
// rule, so that entries start on its second row); and the input field.
void DrawFileListPanel(Menu* list);
void OpenListWindow(Menu* list);
void DrawField(const Menu* list);

// Where the input field of `list` lies: the 1-based screen column and row of
// its label, the label, and the number of cells the field shows.
struct FieldPlacement {
  int column;
  int row;
  const char* label;
  int width;
};
[[nodiscard]] FieldPlacement FieldPlace(const Menu* list);

}  // namespace korvane
