/*
 * Sizes and draws dialogs over the current screen. The linked lines of a dialog give its body
 * rectangle; the screen beneath is saved, then the title box, body and lines are drawn in that
 * order. The caller receives the saved area, and the body's window is still pushed on return.
 */
#include "shell/ui/dialog.h"

#include <cstring>

#include "shell/ui/screen.h"

namespace korvane {

const char kErrorTitle[] = "Error";
const char kCautionTitle[] = "Caution";
const char kInformationTitle[] = "Information";

namespace {

// Colour roles that dialogs are drawn in.
enum : int {
  kRoleEditing = 0,
  kRoleLabel = 1,
  kRoleTitle = 3,
  kRoleBody = 4,
  kRoleTitleUnderline = 10,
};

bool HasTitle(const char* title) {
  return title != nullptr && title[0] != '\0';
}

// Computes the body rectangle from the lines: wide enough for the widest
// label and field, tall enough for the lowest row, centred on the screen,
// and widened on both sides for a title that would not fit.
void LayOut(Dialog& dialog, const char* title) {
  int w = 0;
  int h = 0;
  for (const DialogLine* line = dialog.firstLine; line != nullptr; line = line->next) {
    const int needed = static_cast<int>(std::strlen(line->label)) +
                       (line->value != nullptr ? line->width : 0) + line->column;
    if (needed > w) w = needed;
    if (line->row > h) h = line->row;
  }
  // A 17-character label at column 2 with a 40-cell field on row 2 gives w 59 and h 2: left 9,
  // right 70, top 11, bottom 15.
  int left = (80 - w) / 2 - 1;
  int right = left + w + 2;
  if (HasTitle(title)) {
    const int titleWidth = static_cast<int>(std::strlen(title)) + 6;
    const int bodyWidth = right - left + 1;
    if (titleWidth > bodyWidth) {
      // Rounded up so that both sides grow alike: a title needing 25 over a body of 20 adds 3 on
      // each side.
      const int each = (titleWidth - bodyWidth + 1) / 2;
      left -= each;
      right += each;
    }
  }
  const int top = (25 - h) / 2;
  dialog.left = static_cast<uint16_t>(left);
  dialog.right = static_cast<uint16_t>(right);
  dialog.top = static_cast<uint16_t>(top);
  dialog.bottom = static_cast<uint16_t>(top + h + 2);
}

}  // namespace

void DrawTitleBox(int left, int top, int right, const char* title) {
  PushWindow(left, top, right, top + 3);
  SetAttr(kRoleTitle);
  DrawFrame(kFrameTop | kFrameLeft | kFrameRight);
  const int width = right - left + 1;
  const int length = static_cast<int>(std::strlen(title));
  GotoXY((width - length) / 2 + 1, 2);
  PutText(title);
  SetAttr(kRoleTitleUnderline);
  GotoXY(1, 3);
  if (MonochromeScheme()) {
    // One cell short, because the frame's right edge stands in the last column.
    FillChars(width - 1, '\xC4');
  } else {
    FillChars(width, '_');
  }
  DrawShadow(true, false);
  PopWindow();
}

namespace {

// One line: its label, and its field with as much of the value as fits.
void DrawLine(DialogLine& line) {
  line.labelLength = static_cast<uint16_t>(std::strlen(line.label));
  SetAttr(kRoleLabel);
  GotoXY(line.column, line.row);
  PutText(line.label);
  if (line.value == nullptr) return;
  SetAttr(kRoleEditing);
  const size_t length = std::strlen(line.value);
  // A scroll beyond the text stops at its terminator, which leaves the field blank.
  const char* shown = line.value + (line.scroll <= length ? line.scroll : length);
  for (int i = 0; i < line.width; ++i) PutChar(*shown != '\0' ? *shown++ : ' ');
}

}  // namespace

void* DrawDialog(Dialog& dialog, const char* title) {
  LayOut(dialog, title);
  return DrawDialogInPlace(dialog, title);
}

void* DrawDialogInPlace(Dialog& dialog, const char* title) {
  const int frameTop = dialog.top - (HasTitle(title) ? 3 : 1);
  // Takes in the column to the left and the row below, where the shadow or the monochrome frame
  // falls.
  void* saved = SaveArea(dialog.left - 1, frameTop, dialog.right, dialog.bottom + 1);
  // The title box is four rows high and its last row is the body's first, so the body has to be
  // drawn after it.
  if (HasTitle(title)) DrawTitleBox(dialog.left, dialog.top - 3, dialog.right, title);
  PushWindow(dialog.left, dialog.top, dialog.right, dialog.bottom);
  SetAttr(kRoleBody);
  ClearWindow();
  DrawFrame(static_cast<uint16_t>(kFrameLeft | kFrameBottom | kFrameRight |
                                  (HasTitle(title) ? 0 : kFrameTop)));
  DrawShadow(true, false);
  for (DialogLine* line = dialog.firstLine; line != nullptr; line = line->next) DrawLine(*line);
  return saved;
}

}  // namespace korvane
