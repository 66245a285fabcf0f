#include "shell/dosutil/dos_window.h"

#include <cstring>

#include "shell/dosutil/dos_reference.h"
#include "shell/files/drive_status.h"
#include "shell/files/file_list.h"
#include "shell/files/file_manager.h"
#include "shell/help/help_window.h"
#include "shell/launch/launch.h"
#include "shell/launch/pause_line.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/services/shell_state.h"
#include "shell/ui/field_input.h"
#include "shell/ui/format_text.h"
#include "shell/ui/help_context.h"
#include "shell/ui/memory.h"
#include "shell/ui/screen.h"
#include "shell/ui/ui_hooks.h"

namespace korvane {
namespace {

// The command field: "Command: " and 60 of its 123 characters shown, on
// the body's second row. Its text is the window's own (the file manager's
// input field holds 80 characters) and lasts while the window is open.
char g_command[kCommandNowLimit + 1];
constexpr char kFieldLabel[] = "Command: ";
constexpr uint16_t kFieldRow = 2;
constexpr uint16_t kFieldColumn = 4;
constexpr uint16_t kFieldWidth = 60;

// The title on the body's first row.
constexpr char kTitlePrefix[] = "Current path is ";
constexpr char kShortenedPath[] = "(...)";
constexpr int kBodyColumns = kDosWindowRight - kDosWindowLeft + 1;
constexpr int kTitleColumns = kBodyColumns - 2;

// The list's window: its item rows are screen rows 8-22 with the text from
// column 6, and the rows just above and below (the rules) page it.
constexpr int kListLeft = 3;
constexpr int kListRight = 15;

// The rules above and below the list and the pane, joined to the list's box
// characters in column 15.
constexpr int kRuleLeft = 6;
constexpr int kRuleRight = 73;
constexpr int kJoinColumn = 15;
constexpr char kRule = '\xC4';
constexpr char kUpperJoint = '\xC2';
constexpr char kLowerJoint = '\xC1';

enum : int {
  kRoleRule = 2,
  kRoleTitle = 3,
  kRoleBody = 4,
  kRoleCommandOutput = 16,
};

// The drive to fall back on when the saved directory cannot be entered.
constexpr uint8_t kDriveC = 2;

// The bar while the window is open: "F1-Help" alone, so that no pull-down
// or hot key of the screen underneath opens over the window.
FunctionKeyBar g_windowBar{nullptr};

// The wait for input's idle routine of the screen underneath (the clock),
// which the window's own routine runs too.
void (*g_outerIdle)() = nullptr;

void DosWindowIdle() {
  if (g_outerIdle != nullptr) g_outerIdle();
  ReferenceIdleCheck();
}

// Goes, without a word to the user, to the directory where the file manager
// or the last DOS window left off; failing that to drive C:'s current
// directory, and failing that the path is "[invalid drive]".
void EnterSavedDirectory() {
  ShellWorkingState& shell = TheShell();
  char saved[kDirBufferSize];
  saved[0] = '\0';
  if (!shell.handoffAddress.is_null()) {
    Bounded(saved).CopyCut(Handoff().fileManagerDir());
  }
  if (saved[0] != '\0' && ChangeDriveAndDirectory(saved, true) == 0) (void)SelectDrive(kDriveC);
  LastDosError = 0;
  char path[kPathSize];
  (void)CurrentDirectory(path, true);
  Bounded(shell.currentPath).Copy(path);
}

// Where the window leaves off, for the file manager and the next window.
void SaveDirectory() {
  ShellWorkingState& shell = TheShell();
  if (shell.handoffAddress.is_null() || std::strcmp(shell.currentPath, kInvalidDrive) == 0) return;
  BoundedText<kDirBufferSize>::Over(Handoff().fileManagerDir()).CopyCut(shell.currentPath);
}

// "Current path is " and the path, its head given up for "(...)" from the
// first backslash on that lets the rest fit.
void ComposeTitle(char (&title)[kTitleColumns + 1]) {
  const char* path = TheShell().currentPath;
  const int room = kTitleColumns - static_cast<int>(sizeof kTitlePrefix - 1);
  Bounded(title).Copy(kTitlePrefix);
  if (static_cast<int>(std::strlen(path)) <= room) {
    Bounded(title).AppendCut(path);
    return;
  }
  const int tailRoom = room - static_cast<int>(sizeof kShortenedPath - 1);
  const char* tail = path;
  while (*tail != '\0' && (*tail != '\\' || static_cast<int>(std::strlen(tail)) > tailRoom)) ++tail;
  if (*tail == '\0') tail = path + std::strlen(path) - tailRoom;
  Bounded(title).AppendCut(kShortenedPath);
  Bounded(title).AppendCut(tail);
}

// The rule of `row` with its joint in the list's box column.
void DrawRule(int row, char joint) {
  SetAttr(kRoleRule);
  SetPosition(row - 1, kRuleLeft - 1);
  FillChars(kRuleRight - kRuleLeft + 1, kRule);
  SetPosition(row - 1, kJoinColumn - 1);
  PutChar(joint);
}

// The whole window: body, title, field, section titles, rules and list.
// The pane follows when the list carries out its deferred action.
void DrawWindow(Menu* list) {
  PushWindow(kDosWindowLeft, kDosWindowTop, kDosWindowRight, kDosWindowBottom);
  SetAttr(kRoleBody);
  ClearWindow();
  DrawFrame(kFrameTop | kFrameLeft | kFrameBottom | kFrameRight);
  DrawShadow(true, false);
  char title[kTitleColumns + 1];
  ComposeTitle(title);
  SetAttr(kRoleTitle);
  GotoXY((kBodyColumns - static_cast<int>(std::strlen(title))) / 2 + 1, 1);
  PutText(title);
  DrawCommandField();
  PopWindow();
  DrawSectionTitles();
  DrawRule(kUpperRuleRow, kUpperJoint);
  DrawRule(kLowerRuleRow, kLowerJoint);
  PushWindow(kListLeft, kUpperRuleRow, kListRight, kLowerRuleRow);
  list->lastItemNumber = static_cast<uint16_t>(DrawMenuItems(list));
  PopWindow();
}

// Keys that the list hands back and that edit the command: they give the
// field the focus with its text as it is.
bool EditsTheField(KeyCode key) {
  switch (key) {
    case key::kBackspace:
    case key::kCtrlBackspace:
    case key::kLeft:
    case key::kRight:
    case key::kHome:
    case key::kEnd:
    case key::kIns:
    case key::kDel:
      return true;
    default:
      return false;
  }
}

// Keys of the field that give the focus back to the list, which acts on them.
bool MovesInTheList(KeyCode key) {
  return key == key::kUp || key == key::kDown || key == key::kPgUp || key == key::kPgDn;
}

bool OnList(MouseCell cell) {
  const int column = cell.column + 1;
  const int row = cell.row + 1;
  return column >= kListLeft && column <= kListRight && row >= kUpperRuleRow &&
         row <= kLowerRuleRow;
}

// The field column under a click in the field.
uint16_t ClickedColumn(const Dialog& dialog) {
  const FieldArea area = FieldAreaOf(*dialog.firstLine, dialog);
  return static_cast<uint16_t>(TheMouse().clickCell.column + 1 - area.left);
}

// The list-and-field engine: runs the command list or edits the command
// field, whichever has the input focus, and moves the focus between them,
// until a key that the window acts on (Enter, Esc, Tab, Shift-Tab, a click
// elsewhere, and the keys that neither uses).
KeyCode RunListAndField(Menu* list, Dialog& dialog) {
  DosReference& reference = TheDosReference();
  DialogLine& field = *dialog.firstLine;
  KeyCode key = key::kNone;
  uint16_t cursorColumn = 0;
  if (reference.fieldFocus) {
    // The field keeps its text; the list's deferred action is done here.
    UpdateReference(nullptr, kHighlightDrawn);
    key = key::kTextEnd;
  }
  for (;;) {
    if (!reference.fieldFocus) {
      HideCursor();
      PushWindow(kListLeft, kUpperRuleRow, kListRight, kLowerRuleRow);
      (void)MenuKeyLoop(list, key);
      PopWindow();
      if (key >= ' ' && key <= 0xFF && key != key::kCtrlBackspace) {
        // A typed character starts a new command.
        reference.fieldFocus = true;
        UpdateReference(nullptr, kLoadForField);
        cursorColumn = 0;
      } else if (EditsTheField(key)) {
        reference.fieldFocus = true;
        const auto length = static_cast<uint16_t>(std::strlen(field.value));
        cursorColumn = length < field.width ? length : static_cast<uint16_t>(field.width - 1);
      } else if (key == key::kNoTarget && FieldAt(dialog, TheMouse().clickCell) != nullptr) {
        reference.fieldFocus = true;
        cursorColumn = ClickedColumn(dialog);
        key = key::kNone;
      } else {
        return key;
      }
    }
    EditField(field, dialog, cursorColumn, key);
    if (key == key::kFieldClick) {
      cursorColumn = ClickedColumn(dialog);
      key = key::kNone;
    } else if (MovesInTheList(key) || (key == key::kNoTarget && OnList(TheMouse().clickCell))) {
      UpdateReference(nullptr, kLoadForList);
      reference.fieldFocus = false;
      if (key == key::kNoTarget) key = key::kNone;
    } else if (key != key::kNone) {
      return key;
    }
  }
}

// Runs the command on a cleared screen after DOS's echo of it, waits for a
// key under its output and brings the shell's screen back.
void RunTypedCommand(const char* command) {
  // Nothing of the reference may be drawn over the command's output.
  ReferenceTextPending() = false;
  HidePointer();
  HideCursor();
  SetAttr(kRoleCommandOutput);
  ClearScreen();
  UseUnderlineCursor();
  ShowCursor();
  char echo[kCommandNowLimit + 3];
  FormatText(echo, "%c>%s", 'A' + GetCurrentDrive(), command);
  PutText(echo);
  // The row below the echo, which fills whole 80-column lines first.
  const int echoRows = static_cast<int>(std::strlen(command) + 2) / kScreenColumns;
  SetPositionAndCursor(1 + echoRows, 0);
  RunCommandNow(command);
  PauseLine();
  HideCursor();
  PaintBackground();
}

void RemoveTrailingBlanks(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') text[--length] = '\0';
}

// A click that the list and the field did not take: on a section title it
// selects that section; within the pane's columns, on the rule above the
// pane or anywhere below it, it pages the pane.
void TakeClick(DosReference& reference) {
  const MouseCell cell = TheMouse().clickCell;
  reference.deferredAction = kLoadWhenIdle;
  if (const int section = SectionTitleAt(cell); section >= 0) {
    reference.section = section;
    return;
  }
  const int column = cell.column + 1;
  const int row = cell.row + 1;
  if (column < kPaneLeft || column > kPaneRight) return;
  if (row > kPaneBottom) {
    reference.deferredAction = kPaneDown;
  } else if (row == kUpperRuleRow) {
    reference.deferredAction = kPaneUp;
  }
}

}  // namespace

void OpenDosWindow() {
  DosReference& reference = TheDosReference();
  EnterSavedDirectory();
  g_command[0] = '\0';
  DialogLine field;
  field.label = kFieldLabel;
  field.value = g_command;
  field.limit = kCommandNowLimit;
  field.width = kFieldWidth;
  field.row = kFieldRow;
  field.column = kFieldColumn;
  field.labelLength = sizeof kFieldLabel - 1;
  Dialog dialog;
  dialog.firstLine = &field;
  dialog.left = kDosWindowLeft;
  dialog.top = kDosWindowTop;
  dialog.right = kDosWindowRight;
  dialog.bottom = kDosWindowBottom;
  // What may run out of memory comes before the hooks and the bar change,
  // so that an abandoned opening leaves them as they were.
  void* const saved =
      SaveArea(kDosWindowLeft - 1, kDosWindowTop - 1, kDosWindowRight, kDosWindowBottom + 1);
  reference.field = &field;
  reference.textBuffer = static_cast<char*>(MemAlloc(kReferenceBufferSize));
  reference.lineCount = 0;
  reference.firstLine = 0;
  reference.fieldFocus = false;

  const int helpDepth = HelpContext().depth;
  FunctionKeyBar* const bar = TheNavigation().currentBar;
  if (bar != nullptr) DrawFunctionKeyBar(&g_windowBar);
  g_outerIdle = TheUiHooks().clockTick;
  TheUiHooks().clockTick = &DosWindowIdle;
  HideCursor();
  Menu* const list = DosCommandList();

  reference.deferredAction = kLoadWhenIdle;
  for (;;) {
    reference.deferred = true;
    DrawWindow(list);
    const KeyCode key = RunListAndField(list, dialog);
    RemoveTrailingBlanks(g_command);
    reference.deferredAction = kLoadForField;
    if (key == key::kEsc) break;
    if (key == key::kEnter) {
      if (g_command[0] != '\0') RunTypedCommand(g_command);
    } else if (key == key::kTab) {
      reference.section = (reference.section + 1) % 3;
      reference.deferredAction = kLoadWhenIdle;
    } else if (key == key::kShiftTab) {
      reference.section = (reference.section + 2) % 3;
      reference.deferredAction = kLoadWhenIdle;
    } else if (key == key::kNoTarget || key == key::kNone) {
      // A click on nothing of the list; a second one in a row comes as 0.
      TakeClick(reference);
    }
  }

  RestoreArea(saved);
  Free(reference.textBuffer);
  reference.textBuffer = nullptr;
  reference.field = nullptr;
  ReferenceTextPending() = false;
  TheUiHooks().clockTick = g_outerIdle;
  while (HelpContext().depth > helpDepth) PopHelpContext();
  if (bar != nullptr) DrawFunctionKeyBar(bar);
  HideCursor();
  SaveDirectory();
}

}  // namespace korvane
