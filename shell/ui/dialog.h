#pragma once

#include <cstdint>

#include "shell/ui/key_codes.h"

namespace korvane {

// One line of a dialog: a label at a fixed place and, for a form, the input
// field right after it. A dialog's lines are a chain through next/previous.
//
// Invariants: `row` and `column` are 1-based inside the dialog body; a line
// without `value` is plain text and has no field; `value` holds at least
// `limit` + 1 bytes and is NUL-terminated; `scroll` indexes the first value
// character shown in the field. `labelLength` is set each time the line is
// drawn.
struct DialogLine {
  DialogLine* next = nullptr;
  DialogLine* previous = nullptr;
  const char* label = "";
  char* value = nullptr;
  uint16_t limit = 0;
  uint16_t width = 0;
  uint16_t row = 0;
  uint16_t column = 0;
  uint16_t labelLength = 0;
  uint16_t scroll = 0;
};

// A message box or form: the chain of its lines and the body rectangle that
// the layout computes.
//
// Invariants: left, top, right, bottom are 1-based screen cells of the body,
// valid after DrawDialog; `kind` is 1 for every dialog of the shell;
// `lineLimit` 0 shows every line, otherwise only the first `lineLimit`.
struct Dialog {
  DialogLine* firstLine = nullptr;
  uint16_t left = 0;
  uint16_t top = 0;
  uint16_t right = 0;
  uint16_t bottom = 0;
  uint16_t kind = 1;
  uint16_t lineLimit = 0;
};

// The keys that a message box accepts, as flags.
enum MessageBoxFlag : uint16_t {
  kAllowEsc = 1,
  kAllowEnter = 2,
  kAllowF10 = 4,
};

// The shared box titles.
extern const char kErrorTitle[];        // "Error"
extern const char kCautionTitle[];      // "Caution"
extern const char kInformationTitle[];  // "Information"

// Lays out `dialog`, saves the screen under it and draws it; returns the
// saved area (to be given back to RestoreArea). `title` may be null or empty
// for a box without a title box.
[[nodiscard]] void* DrawDialog(Dialog& dialog, const char* title);
// As DrawDialog, for a dialog with a fixed place: the body rectangle already
// in left, top, right and bottom is kept (the help window's).
[[nodiscard]] void* DrawDialogInPlace(Dialog& dialog, const char* title);

// Shows a message with the prompt lines of `flags` and waits until one of
// the keys they allow: Esc (1Bh), Enter (0Dh) or F10 (4400h), returned.
KeyCode MessageBox(uint16_t flags, Dialog& dialog, const char* title);

// Reports a failure: clears the pending DOS error, then shows `dialog` as an
// Error box that only Esc (or the right button) closes.
void ErrorBox(Dialog& dialog);

// Shows a form and lets the user edit its fields; returns Enter or Esc, or 0
// when the form has no field and any key or click ended it. The fields'
// buffers then hold the edited texts.
KeyCode Form(Dialog& dialog, const char* title);

// Edits the field of `line` of the drawn `dialog`, starting with the cursor
// at field column `cursorColumn` (0-based) and with `key` as the first key
// when it is not 0. Returns with the key that ends editing in `key` (0 when
// a hot key ended it) and the cursor's field column in `cursorColumn`.
void EditField(DialogLine& line, Dialog& dialog, uint16_t& cursorColumn, KeyCode& key);

// The title box of a dialog or pop-up, four rows from `top`: the title
// centred on its second row, the title underline on its third, and its
// recoloured shadow.
void DrawTitleBox(int left, int top, int right, const char* title);

// The insert mode of every input field (off: overtype). Ins toggles it.
[[nodiscard]] bool InsertMode();
void SetInsertMode(bool on);

}  // namespace korvane
