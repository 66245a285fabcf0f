#include <cstring>

#include "shell/services/working_state.h"
#include "shell/ui/beep.h"
#include "shell/ui/dialog.h"
#include "shell/ui/field_input.h"
#include "shell/ui/help_context.h"
#include "shell/ui/screen.h"
#include "shell/ui/ui_hooks.h"

namespace korvane {
namespace {

bool g_insertMode = false;
const WorkingStateReset kResetInsertMode{[] { g_insertMode = false; }};

// The longest text that a field edits.
constexpr int kMaxFieldText = 133;

// FindHotKey's answers that end editing.
constexpr int kHotKeyLeave = 2;
constexpr int kHotKeyPassBack = 3;

// The working copy of a field while it is edited.
//
// Invariants: `text[0..limit)` is the value padded with blanks; 0 <= column
// < width; scroll + column <= limit - 1 (the last allowed position), and
// scroll never exceeds the length of the value when editing starts.
struct FieldEditor {
  char text[kMaxFieldText + 1] = {};
  int limit = 0;
  int width = 0;
  int scroll = 0;
  int column = 0;

  int position() const { return scroll + column; }
  int lastAllowed() const { return limit > 0 ? limit - 1 : 0; }
  // The length of the text without its padding.
  int length() const {
    int n = limit;
    while (n > 0 && text[n - 1] == ' ') --n;
    return n;
  }
  // Puts the cursor on text position `p`, scrolling the field so that it
  // stays in view.
  void MoveTo(int p) {
    if (p < 0) p = 0;
    if (p > lastAllowed()) p = lastAllowed();
    if (p < scroll) scroll = p;
    if (p >= scroll + width) scroll = p - width + 1;
    column = p - scroll;
  }
};

// Shows the part of the text in view and puts the hardware cursor on the
// cursor position; the one-row field window is current. The attribute is
// set each time, as help, a pull-down or a hot key may have changed it.
void DrawField(const FieldEditor& field) {
  SetAttr(0);
  GotoXY(1, 1);
  for (int i = 0; i < field.width; ++i) {
    const int p = field.scroll + i;
    PutChar(p < field.limit ? field.text[p] : ' ');
  }
  GotoXYCursor(field.column + 1, 1);
}

void SelectCursor() {
  if (g_insertMode) {
    UseBlockCursor();
  } else {
    UseUnderlineCursor();
  }
  ShowCursor();
}

bool IsPrintable(KeyCode key) {
  return key >= 0x20 && key <= 0xFF && key != 0x7F;
}

// Keys that end editing and go back to the form.
bool EndsEditing(KeyCode key) {
  switch (key) {
    case key::kTab:
    case key::kEnter:
    case key::kEsc:
    case key::kShiftTab:
    case key::kUp:
    case key::kDown:
    case key::kPgUp:
    case key::kPgDn:
    case key::kF10:
    case key::kAltS:
    case key::kAltU:
    case key::kCtrlEnd:
    case key::kCtrlHome:
    case key::kFieldClick:
    case key::kNoTarget:
      return true;
    default:
      return false;
  }
}

void TypeOvertype(FieldEditor& field, char ch) {
  const int p = field.position();
  if (p >= field.limit) {
    Beep();
    return;
  }
  field.text[p] = ch;
  if (p < field.lastAllowed()) {
    field.MoveTo(p + 1);
  } else if (field.limit > 1) {
    Beep();
  }
}

void TypeInsert(FieldEditor& field, char ch) {
  if (field.length() >= field.limit - 1) {
    Beep();
    return;
  }
  const int p = field.position();
  std::memmove(field.text + p + 1, field.text + p, static_cast<size_t>(field.limit - p - 1));
  field.text[p] = ch;
  field.MoveTo(p + 1);
}

void DeleteAt(FieldEditor& field, int p) {
  std::memmove(field.text + p, field.text + p + 1, static_cast<size_t>(field.limit - p - 1));
  field.text[field.limit - 1] = ' ';
}

// Acts on one key; true when the key ends editing.
bool HandleKey(FieldEditor& field, DialogLine& line, KeyCode& key) {
  if (IsPrintable(key)) {
    if (g_insertMode) {
      TypeInsert(field, static_cast<char>(key));
    } else {
      TypeOvertype(field, static_cast<char>(key));
    }
    return false;
  }
  const int p = field.position();
  switch (key) {
    case key::kBackspace:
      if (p == 0) return false;
      if (g_insertMode) {
        DeleteAt(field, p - 1);
      } else {
        field.text[p - 1] = ' ';
      }
      field.MoveTo(p - 1);
      return false;
    case key::kCtrlBackspace:
      std::memset(field.text, ' ', static_cast<size_t>(field.limit));
      field.scroll = 0;
      field.column = 0;
      return false;
    case key::kDel:
      if (p < field.limit) DeleteAt(field, p);
      return false;
    case key::kIns:
      g_insertMode = !g_insertMode;
      SelectCursor();
      return false;
    case key::kLeft:
      if (p == 0) {
        Beep();
      } else {
        field.MoveTo(p - 1);
      }
      return false;
    case key::kRight:
      if (p >= field.lastAllowed()) {
        Beep();
      } else {
        field.MoveTo(p + 1);
      }
      return false;
    case key::kHome:
      field.MoveTo(0);
      return false;
    case key::kEnd:
    case key::kTextEnd:
      field.MoveTo(field.length());
      return false;
    case key::kF1:
      PushHelpContext(line.limit);
      if (TheUiHooks().showFieldHelp != nullptr) TheUiHooks().showFieldHelp();
      PopHelpContext();
      SelectCursor();
      return false;
    case key::kF2:
    case key::kF3:
    case key::kF4:
      if (TheUiHooks().openPullDown != nullptr) {
        TheUiHooks().openPullDown(key);
        SelectCursor();
      }
      return false;
    default:
      break;
  }
  if (EndsEditing(key)) return true;
  if (KeyChar(key) == 0 && TheUiHooks().findHotKey != nullptr) {
    const int answer = TheUiHooks().findHotKey(key);
    if (answer == kHotKeyPassBack) return true;
    if (answer == kHotKeyLeave) {
      key = key::kNone;
      return true;
    }
    SelectCursor();
  }
  return false;
}

}  // namespace

bool InsertMode() {
  return g_insertMode;
}

void SetInsertMode(bool on) {
  g_insertMode = on;
}

void EditField(DialogLine& line, Dialog& dialog, uint16_t& cursorColumn, KeyCode& key) {
  FieldEditor field;
  field.limit = line.limit < kMaxFieldText ? line.limit : kMaxFieldText;
  field.width = line.width > 0 ? line.width : 1;
  std::memset(field.text, ' ', sizeof field.text - 1);
  const size_t length = std::strlen(line.value);
  const int kept =
      length < static_cast<size_t>(field.limit) ? static_cast<int>(length) : field.limit;
  std::memcpy(field.text, line.value, static_cast<size_t>(kept));
  field.scroll = line.scroll <= kept ? line.scroll : kept;
  field.MoveTo(field.scroll + cursorColumn);

  const FieldArea area = FieldAreaOf(line, dialog);
  SelectCursor();
  PushWindow(area.left, area.row, area.left + field.width - 1, area.row);
  for (;;) {
    DrawField(field);
    if (key == key::kNone) key = FieldInput(dialog);
    if (HandleKey(field, line, key)) break;
    key = key::kNone;
  }
  PopWindow();

  const int end = field.length();
  if (key != key::kEsc) {
    std::memcpy(line.value, field.text, static_cast<size_t>(end));
    line.value[end] = '\0';
  }
  line.scroll = static_cast<uint16_t>(field.scroll);
  cursorColumn = static_cast<uint16_t>(field.column);
}

}  // namespace korvane
