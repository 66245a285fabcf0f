#include <cstring>

#include "platform/pc/registers.h"
#include "shell/services/bios_services.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/ui/dialog.h"
#include "shell/ui/keyboard.h"
#include "shell/ui/mouse.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

// The prompt lines that the flags add below a message, in the order shown.
struct PromptLine {
  uint16_t flag;
  const char* text;
  KeyCode key;
};
constexpr PromptLine kPromptLines[] = {
    {kAllowEsc, "Press Escape to cancel.", key::kEsc},
    {kAllowEnter, "Press Enter to proceed.", key::kEnter},
    {kAllowF10, "Press F10 to skip and go on to the next one.", key::kF10},
};

// A message line is cut where it would reach this column.
constexpr int kCutColumn = 74;

// The lines of a message box as shown: the caller's lines up to the line
// limit, the continuation of the one line that was cut, and the prompt
// lines. Built apart from the caller's dialog, so that the static dialog is
// unchanged however the box ends.
//
// Invariants: `lines[0..count)` are chained in order; `cutText` holds the
// shown part of the cut line; `promptRow[i]` is the dialog row of prompt i,
// or 0 when its flag is not set.
struct ShownMessage {
  static constexpr int kMaxLines = 25;
  DialogLine lines[kMaxLines];
  int count = 0;
  char cutText[kCutColumn + 1] = {};
  uint16_t promptRow[3] = {};
  Dialog dialog;

  DialogLine& Add(const char* label, uint16_t row, uint16_t column) {
    DialogLine& line = lines[count];
    line = DialogLine{};
    line.label = label;
    line.row = row;
    line.column = column;
    if (count > 0) {
      line.previous = &lines[count - 1];
      lines[count - 1].next = &line;
    }
    ++count;
    return line;
  }
};

// Copies the message of `dialog` into `shown`, cutting the first line that
// reaches column 74 and moving the lines after it one row down, then adds
// the prompt lines of `flags` after one blank row.
void BuildMessage(const Dialog& dialog, uint16_t flags, ShownMessage& shown) {
  bool cut = false;
  uint16_t lastRow = 0;
  int taken = 0;
  const int room = ShownMessage::kMaxLines - 1 - 3;  // leaves room for a continuation and prompts
  for (const DialogLine* line = dialog.firstLine; line != nullptr && shown.count < room;
       line = line->next) {
    if (dialog.lineLimit != 0 && taken == dialog.lineLimit) break;
    ++taken;
    const uint16_t row = static_cast<uint16_t>(line->row + (cut ? 1 : 0));
    const int length = static_cast<int>(std::strlen(line->label));
    const int kept = kCutColumn - line->column;
    if (!cut && line->column + length > kCutColumn && kept > 0) {
      cut = true;
      Bounded(shown.cutText).CopyCut(std::string_view(line->label, static_cast<size_t>(kept)));
      shown.Add(shown.cutText, row, line->column);
      shown.Add(line->label + kept, static_cast<uint16_t>(row + 1), 2);
      if (row + 1 > lastRow) lastRow = static_cast<uint16_t>(row + 1);
      continue;
    }
    shown.Add(line->label, row, line->column);
    if (row > lastRow) lastRow = row;
  }
  uint16_t row = static_cast<uint16_t>(lastRow + 1);
  for (int i = 0; i < 3; ++i) {
    if ((flags & kPromptLines[i].flag) == 0) continue;
    ++row;
    shown.Add(kPromptLines[i].text, row, 2);
    shown.promptRow[i] = row;
  }
  shown.dialog.firstLine = shown.count > 0 ? &shown.lines[0] : nullptr;
  shown.dialog.kind = dialog.kind;
}

// The key that a click means in a message box: Esc for the right button,
// otherwise the key of the prompt line clicked (the Enter line only within
// the box's columns); 0 for any other click.
KeyCode ClickKey(const ShownMessage& shown) {
  const MouseState& mouse = TheMouse();
  if (mouse.clickButtons & kRightButton) return key::kEsc;
  const int row = mouse.clickCell.row + 1;
  const int column = mouse.clickCell.column + 1;
  for (int i = 0; i < 3; ++i) {
    if (shown.promptRow[i] == 0 || row != shown.dialog.top + shown.promptRow[i] - 1) continue;
    if (kPromptLines[i].key == key::kEnter &&
        (column < shown.dialog.left || column > shown.dialog.right)) {
      continue;
    }
    return kPromptLines[i].key;
  }
  return key::kNone;
}

// The cursor shape that the video BIOS has now, to be put back afterwards.
uint16_t CurrentCursorShape() {
  platform::Registers r;
  r.set_ah(0x03);
  r.set_bh(0);
  VideoService(r);
  return r.cx;
}

bool Allowed(KeyCode key, uint16_t flags) {
  for (const PromptLine& prompt : kPromptLines) {
    if (key == prompt.key && (flags & prompt.flag) != 0) return true;
  }
  return false;
}

}  // namespace

KeyCode MessageBox(uint16_t flags, Dialog& dialog, const char* title) {
  ShownMessage shown;
  BuildMessage(dialog, flags, shown);
  const uint16_t cursorShape = CurrentCursorShape();
  HideCursor();
  void* saved = DrawDialog(shown.dialog, title);
  dialog.left = shown.dialog.left;
  dialog.top = shown.dialog.top;
  dialog.right = shown.dialog.right;
  dialog.bottom = shown.dialog.bottom;
  const bool pointerWasShown = TheMouse().visible;
  ShowPointer();
  KeyCode key = key::kNone;
  do {
    key = WaitForInput(true);
    if (key == key::kNone) key = ClickKey(shown);
  } while (!Allowed(key, flags));
  HidePointer();
  RestoreArea(saved);
  if (pointerWasShown) ShowPointer();
  PopWindow();
  SetCursorShape(cursorShape);
  return key;
}

void ErrorBox(Dialog& dialog) {
  LastDosError = 0;
  (void)MessageBox(kAllowEsc, dialog, kErrorTitle);
}

}  // namespace korvane
