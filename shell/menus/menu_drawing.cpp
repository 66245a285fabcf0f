#include <cstring>
#include <string>

#include "shell/menus/menu_screen.h"
#include "shell/ui/color_scheme.h"
#include "shell/ui/format_text.h"
#include "shell/ui/key_label.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

// Colour roles of the item rows.
enum : int {
  kRoleHighlighted = 0,
  kRoleItem = 1,
  kRoleSeparator = 2,
  kRoleNumber = 11,
};

constexpr char kPointer = '\x10';
constexpr char kBoxVertical = '\xB3';
constexpr char kRule = '\xC4';
constexpr int kReverseMonochrome = 5;

// Item rows start at window row 2; the text starts at column 4, the
// blank-row text of an empty row at column 2.
constexpr int kFirstItemRow = 2;
constexpr int kTextColumn = 4;
constexpr int kBlankRowColumn = 2;

// Choices and built-in commands carry numbers; other kinds do not.
bool IsNumbered(const MenuItem* item) {
  return item->displayKind < kTextLineKind;
}

// The pointer (or blank) and the mark before an item's text.
void DrawRowStart(int row, bool highlighted, char mark) {
  SetAttr(kRoleNumber);
  GotoXY(2, row);
  PutChar(highlighted ? kPointer : ' ');
  PutChar(mark != 0 ? mark : ' ');
  SetAttr(kRoleItem);
  PutChar(' ');
}

// An unnamed separator: a line across the row from the text column.
void DrawRule(const Menu* menu, int row) {
  SetAttr(kRoleSeparator);
  GotoXY(kTextColumn, row);
  FillChars(menu->width + 3, kRule);
}

// "n. name" padded to leave the hot-key label at the end of the row.
void DrawNumberedText(const MenuItem* item, int row, int number, bool highlighted) {
  char text[300];
  const char* name = item->name != nullptr ? item->name : "";
  if (number < 10) {
    FormatText(text, "%1d. %s", number, name);
  } else {
    FormatText(text, "%1c. %s", number + 55, name);
  }
  const std::string label = item->hotKey != nullptr ? KeyLabel(item->hotKey->key) : "";
  std::string line = text;
  const WindowRect rect = GetWindowRect();
  const int width = rect.right - rect.left - static_cast<int>(label.size()) - 4;
  if (static_cast<int>(line.size()) < width)
    line.append(static_cast<size_t>(width) - line.size(), ' ');
  line += label;
  SetAttr(highlighted ? kRoleHighlighted : kRoleItem);
  GotoXY(kTextColumn, row);
  PutText(line.c_str());
}

// A text line as it is; its box characters keep the separator colour.
void DrawTextLine(const MenuItem* item, int row, bool highlighted) {
  const uint16_t text = ActiveColorScheme()[highlighted ? kRoleHighlighted : kRoleItem];
  const bool boxStaysHighlighted = highlighted && ActiveColorSchemeNumber() == kReverseMonochrome;
  const uint16_t box = boxStaysHighlighted ? text : ActiveColorScheme()[kRoleSeparator];
  GotoXY(kTextColumn, row);
  for (const char* p = item->name != nullptr ? item->name : ""; *p != '\0'; ++p) {
    TheVideo().attribute = *p == kBoxVertical ? box : text;
    PutChar(*p);
  }
}

// One item on window row `row`, shown as number `number` if it has one.
void DrawRow(const Menu* menu, const MenuItem* item, int row, int number, bool highlighted) {
  DrawRowStart(row, highlighted, static_cast<char>(item->selectionMark));
  switch (item->displayKind) {
    case kChoiceKind:
    case kBuiltInCommandKind:
      DrawNumberedText(item, row, number, highlighted);
      break;
    case kTextLineKind:
      DrawTextLine(item, row, highlighted);
      break;
    default:
      if (item->name != nullptr) {
        SetAttr(kRoleItem);
        GotoXY(2, row);
        PutText(item->name);
      } else {
        DrawRule(menu, row);
      }
      break;
  }
}

}  // namespace

int DrawMenuItems(Menu* menu) {
  int number = 0;
  const MenuItem* item = menu->topItem;
  int index = item != nullptr ? IndexOf(menu, item) : 0;
  for (int r = 0; r < menu->visibleRows; ++r, ++index) {
    const int row = kFirstItemRow + r;
    if (item == nullptr) {
      DrawRowStart(row, false, 0);
      if (menu->blankRowText != nullptr) {
        // The template starts under the pointer and mark columns, so that
        // its box characters line up with those of the entries' text.
        SetAttr(kRoleSeparator);
        GotoXY(kBlankRowColumn, row);
        PutText(menu->blankRowText);
      } else {
        DrawRule(menu, row);
      }
      continue;
    }
    if (IsNumbered(item)) ++number;
    DrawRow(menu, item, row, number, index == menu->cursorIndex);
    item = item->next;
  }
  return number;
}

void DrawMenuItemRow(Menu* menu, MenuItem* item, bool highlighted) {
  int number = 0;
  int r = 0;
  for (const MenuItem* at = menu->topItem; at != nullptr && r < menu->visibleRows;
       at = at->next, ++r) {
    if (IsNumbered(at)) ++number;
    if (at == item) {
      DrawRow(menu, item, kFirstItemRow + r, number, highlighted);
      return;
    }
  }
}

uint16_t ItemCharacter(const Menu* menu, const MenuItem* item) {
  int position = 0;
  for (const MenuItem* at = menu->firstItem; at != nullptr; at = at->next) {
    if (at->displayKind <= kTextLineKind) ++position;
    if (at == item) break;
  }
  return static_cast<uint16_t>(position < 10 ? '0' + position : position + 55);
}

}  // namespace korvane
