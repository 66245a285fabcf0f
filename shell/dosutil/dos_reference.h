#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/menus/menu_records.h"
#include "shell/ui/dialog.h"
#include "shell/ui/mouse.h"

namespace korvane {

// The DOS window's body on the screen (1-based cells); its command field,
// list, section titles and reference pane all lie inside it.
constexpr int kDosWindowLeft = 3;
constexpr int kDosWindowTop = 4;
constexpr int kDosWindowRight = 77;
constexpr int kDosWindowBottom = 24;

// The reference pane: 15 rows of 59 columns, with the rules above and below
// it on rows 7 and 23.
constexpr int kPaneLeft = 18;
constexpr int kPaneTop = 8;
constexpr int kPaneRight = 76;
constexpr int kPaneBottom = 22;
constexpr int kPaneRows = kPaneBottom - kPaneTop + 1;
constexpr int kUpperRuleRow = 7;
constexpr int kLowerRuleRow = 23;

// The work buffer of the reference text, lines 65 bytes apart.
constexpr size_t kReferenceBufferSize = 10000;

// What UpdateReference is asked to do: scroll the pane by a page (the
// list's Ctrl-PgUp and Ctrl-PgDn, or a click above or below the pane), the
// highlight was drawn or moved, or load the text now (the idle routine;
// focus to the field; focus back to the list).
enum ReferenceAction : int {
  kPaneUp = -1,
  kHighlightDrawn = 0,
  kPaneDown = 1,
  kLoadWhenIdle = 2,
  kLoadForField = 3,
  kLoadForList = 4,
};

// The reference beside the DOS window's command list.
//
// Invariants: `textBuffer` is the window's work buffer while the window is
// open (null otherwise) and holds `lineCount` lines from the help file;
// `lineCount` 0 means nothing is loaded and the pane keeps what it shows;
// 0 <= `firstLine` < `lineCount` once loaded; `pendingTicks` is the BIOS
// tick count at which ReferenceTextPending() was last set; `deferredAction`
// is carried out by the next drawing of the list while `deferred` is set;
// `fieldFocus` is set while the command field has the input focus;
// `section` is 0 (Purpose), 1 (Command format) or 2 (Examples) and stays as
// it was left while the shell runs; `field` is the window's command field.
struct DosReference {
  char* textBuffer;
  int lineCount;
  int firstLine;
  uint32_t pendingTicks;
  int deferredAction;
  bool deferred;
  bool fieldFocus;
  int section;
  DialogLine* field;
};
DosReference& TheDosReference();

// The list of the 37 DOS commands, with 15 visible rows, its empty-row text
// and UpdateReference as its cursor-moved callback.
[[nodiscard]] Menu* DosCommandList();

// The list's cursor-moved callback, also called by the idle routine and by
// the window when the focus moves between the list and the field: refreshes
// the command field (with the item's command name when an item is given),
// scrolls, starts the wait for the text or loads it, and draws the pane.
void UpdateReference(MenuItem* item, int action);

// Run on every pass of the wait for input while the DOS window is open:
// loads the pending text once the highlight has rested for more than 7
// ticks.
void ReferenceIdleCheck();

// Draws the command field (label and the start of its text) into the body.
void DrawCommandField();

// Draws the three section titles on row 6, the current one highlighted.
void DrawSectionTitles();
// The section whose title lies under the 0-based screen cell, or -1.
[[nodiscard]] int SectionTitleAt(MouseCell cell);

}  // namespace korvane
