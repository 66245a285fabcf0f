/*
 * Shows one help topic in a window and pages through it until the user closes it. ShowHelp loads
 * the topic into the help file's line buffer and draws the frame, then alternates DrawPage with a
 * wait for a key or click that moves the page or closes the window. The screen area, the help bar
 * hook and the pending flag are put back on the way out.
 */
#include "shell/help/help_window.h"

#include <cstring>

#include "shell/help/help_file.h"
#include "shell/help/help_pager.h"
#include "shell/help/marked_text.h"
#include "shell/services/working_state.h"
#include "shell/ui/dialog.h"
#include "shell/ui/keyboard.h"
#include "shell/ui/mouse.h"
#include "shell/ui/screen.h"
#include "shell/ui/ui_hooks.h"

namespace korvane {

namespace {

bool g_referencePending = false;
const WorkingStateReset kResetReferencePending{[] { g_referencePending = false; }};

// The help window's fixed place and layout (dialog rows and columns are
// 1-based inside the body).
constexpr int kLeft = 15;
constexpr int kTop = 7;
constexpr int kRight = 64;
constexpr int kBottom = 24;
constexpr int kTextColumn = 3;
constexpr int kTextLastColumn = kRight - kLeft;  // 49
constexpr int kTextColumns = kTextLastColumn - kTextColumn + 1;
constexpr int kFirstTextRow = 2;
constexpr int kPromptRow = 17;
constexpr int kPromptColumn = 3;
constexpr int kMoreColumn = 28;
constexpr int kPromptRole = 1;
constexpr char kPrompt[] = "Press Escape to cancel.";

// Draws the 14 text rows and the more-line of the page.
void DrawPage(const HelpPager& pager) {
  // Whether the more-line is empty depends only on the line count, which stays fixed while the
  // window is open, and its other forms are equally wide, so an old one never needs erasing.
  const char* more = HelpMoreLine(pager);
  if (*more != '\0') {
    SetAttr(kPromptRole);
    GotoXY(kMoreColumn, kPromptRow);
    PutText(more);
  }
  for (int row = 0; row < HelpPager::kRows; ++row) {
    const int line = pager.top + row;
    GotoXY(kTextColumn, kFirstTextRow + row);
    int shown = 0;
    if (line < pager.lines) {
      char part[help_format::kLineStride];
      FitMarkedText(pager.buffer + line * help_format::kLineStride, kTextColumns, part);
      shown = WriteMarkedText(part, kHelpTextRole);
    }
    SetAttr(kHelpTextRole);
    // Wipes what a longer line of the previous page left in this row.
    if (shown < kTextColumns) FillBlanks(kTextColumns - shown);
  }
}

// The key that a left click on the prompt row means: a paging key on the
// more-line's keys, Esc on the prompt, otherwise none.
KeyCode PromptRowClick(const HelpPager& pager, MouseCell cell) {
  // Cells count from 0: cell column 16 gives 16 + 1 - 15 + 1 = 3, where the prompt starts.
  const int column = cell.column + 1 - kLeft + 1;  // dialog column of the click
  if (cell.row + 1 != kTop + kPromptRow - 1 || column < 1 || column > kRight - kLeft + 1) {
    return key::kNone;
  }
  const KeyCode paging = HelpMoreLineClick(pager, column - kMoreColumn);
  if (paging != key::kNone) return paging;
  // `sizeof` includes the terminating zero, so the end is 3 + 24 - 1 = 26 and columns 3 to 25 mean
  // Esc.
  const int promptEnd = kPromptColumn + static_cast<int>(sizeof kPrompt) - 1;
  if (column >= kPromptColumn && column < promptEnd) return key::kEsc;
  return key::kNone;
}

}  // namespace

bool& ReferenceTextPending() {
  return g_referencePending;
}

void ShowHelp(int count, const uint16_t* words, const char* title, HelpF1 f1) {
  const bool referencePending = ReferenceTextPending();
  ReferenceTextPending() = false;
  // Read once, so the hook that was given true is also the one given false at the end.
  void (*const helpOnlyBar)(bool) = TheUiHooks().helpOnlyBar;
  if (helpOnlyBar != nullptr) helpOnlyBar(true);

  HelpFile& help = TheHelpFile();
  HelpPager pager{help.lineBuffer, 0, 0};
  pager.lines = LoadHelpText(count, words, help.lineBuffer, help.trees.lineCount);

  HideCursor();
  DialogLine prompt;
  prompt.label = kPrompt;
  prompt.row = kPromptRow;
  prompt.column = kPromptColumn;
  Dialog dialog;
  dialog.firstLine = &prompt;
  dialog.left = kLeft;
  dialog.top = kTop;
  dialog.right = kRight;
  dialog.bottom = kBottom;
  void* saved = DrawDialogInPlace(dialog, title);

  bool open = true;
  while (open) {
    DrawPage(pager);
    ShowPointer();
    // Input that moves nothing stays in this loop, so the page is redrawn only after a change.
    for (;;) {
      KeyCode key = WaitForInput(true);
      if (key == key::kNone) {
        const MouseState& mouse = TheMouse();
        if (mouse.clickButtons & kRightButton) {
          key = key::kEsc;
        } else if (mouse.clickButtons & kLeftButton) {
          key = PromptRowClick(pager, mouse.clickCell);
        }
      }
      if (key == key::kEsc || (key == key::kF1 && f1 == HelpF1::kCloses)) {
        open = false;
        break;
      }
      if (MoveHelpPage(pager, key)) break;
    }
    // Reached on closing too, so the pointer is hidden before the area under the window is
    // restored.
    HidePointer();
  }
  RestoreArea(saved);
  PopWindow();
  if (helpOnlyBar != nullptr) helpOnlyBar(false);
  ReferenceTextPending() = referencePending;
}

}  // namespace korvane
