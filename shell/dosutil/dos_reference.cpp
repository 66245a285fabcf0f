#include "shell/dosutil/dos_reference.h"

#include <cstring>

#include "shell/help/help_file.h"
#include "shell/help/help_trees.h"
#include "shell/help/help_window.h"
#include "shell/help/marked_text.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/bios_services.h"
#include "shell/services/bounded_text.h"
#include "shell/services/working_state.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

DosReference g_reference;
const WorkingStateReset kResetReference{[] { g_reference = {}; }};

// The commands in their list order; the position from 1 is the command's
// number in the help file.
constexpr int kCommandCount = 37;
constexpr const char* kCommandNames[kCommandCount] = {
    "Attrib",  "Backup", "Break",  "Chdir",    "Chkdsk",   "Cls",   "Comp",   "Copy",
    "Date",    "Del",    "Dir",    "Diskcomp", "Diskcopy", "Erase", "Find",   "Format",
    "Join",    "Label",  "Mkdir",  "Mode",     "More",     "Path",  "Prompt", "Rename",
    "Restore", "Rmdir",  "Set",    "Sort",     "Subst",    "Sys",   "Time",   "Tree",
    "Type",    "Ver",    "Verify", "Vol",      "Xcopy",
};
// An entry is the name padded to 9 columns and the list's box character.
constexpr int kNameColumns = 9;
constexpr char kBoxVertical = '\xB3';
constexpr char kRule = '\xC4';
constexpr uint16_t kListRows = kPaneRows;
constexpr uint16_t kListWidth = 69;
constexpr char kEmptyRow[] = "           \xB3";

// The list in the program's data, built on first use.
struct CommandList {
  Menu menu;
  MenuItem items[kCommandCount];
  char names[kCommandCount][kNameColumns + 2];
};
CommandList g_list;
const WorkingStateReset kResetList{[] { g_list = {}; }};

// The section titles: each a one-row list of its own, so that it is drawn
// as a list row in the window that starts at its column.
constexpr int kSectionCount = 3;
constexpr const char* kSectionTitles[kSectionCount] = {"Purpose", "Command format", "Examples"};
constexpr int kSectionRow = 6;
constexpr int kFirstSectionColumn = 23;
constexpr int kSectionGap = 5;

// The help path of a reference text: 58h, the command's number, the
// section's number.
constexpr uint16_t kReferenceHelpWord = 0x58;

constexpr int kPaneRole = 2;
constexpr int kPaneColumns = kPaneRight - kPaneLeft + 1;
constexpr int kRuleColumns = 58;
constexpr char kMoreHint[] = "Ctrl PgDn for more help...";
constexpr int kHintRow = 24;
constexpr int kHintPaneColumn = 57 - (sizeof kMoreHint - 1);
// The text rests this many ticks before it is loaded (about 0.4 seconds).
constexpr uint32_t kIdleTicks = 7;

// The screen column at which the window of section title `section` starts.
int SectionStart(int section) {
  int start = kFirstSectionColumn;
  for (int s = 0; s < section; ++s) {
    start += static_cast<int>(std::strlen(kSectionTitles[s])) + kSectionGap;
  }
  return start;
}

// Field refresh: the command field shows the item's command name, or is
// emptied when the focus comes to it from the list by a typed character;
// for the loading actions the cursor goes after its text.
void RefreshField(const MenuItem* item, int action) {
  DialogLine& field = *g_reference.field;
  field.scroll = 0;
  if (item != nullptr) {
    size_t length = 0;
    while (item->name[length] != ' ' && item->name[length] != kBoxVertical &&
           item->name[length] != '\0') {
      ++length;
    }
    // The field holds far more than a command's name.
    BoundedText<kNameColumns + 1>::Over(field.value).CopyCut(std::string_view(item->name, length));
  } else if (action == kLoadForField) {
    field.value[0] = '\0';
  }
  PushWindow(kDosWindowLeft, kDosWindowTop, kDosWindowRight, kDosWindowBottom);
  DrawCommandField();
  if (action > kLoadWhenIdle) {
    const int length = static_cast<int>(std::strlen(field.value));
    const int column = length < field.width ? length : field.width - 1;
    GotoXYCursor(field.column + field.labelLength + column, field.row);
  }
  PopWindow();
}

// Loads the highlighted command's text of the current section.
void LoadText() {
  ReferenceTextPending() = false;
  const uint16_t words[] = {kReferenceHelpWord, static_cast<uint16_t>(g_list.menu.cursorIndex + 1),
                            static_cast<uint16_t>(g_reference.section + 1)};
  constexpr int kMaxLines = static_cast<int>(kReferenceBufferSize / help_format::kLineStride);
  g_reference.lineCount = LoadHelpText(3, words, g_reference.textBuffer, kMaxLines);
  g_reference.firstLine = 0;
}

// Shows up to a pane of lines from the first line, and the more hint.
void DrawPane() {
  const DosReference& r = g_reference;
  const bool pointerShown = TheMouse().visible;
  HidePointer();
  PushWindow(kPaneLeft, kPaneTop, kPaneRight, kPaneBottom);
  SetAttr(kPaneRole);
  ClearWindow();
  const int rows = r.lineCount - r.firstLine < kPaneRows ? r.lineCount - r.firstLine : kPaneRows;
  for (int row = 0; row < rows; ++row) {
    const char* line = r.textBuffer + (r.firstLine + row) * help_format::kLineStride;
    GotoXY(1, row + 1);
    if (line[0] == kRule) {
      // A rule on the first row would only part the pane from its rule.
      if (row > 0) {
        SetAttr(kPaneRole);
        FillChars(kRuleColumns, kRule);
      }
      continue;
    }
    char part[help_format::kLineStride];
    FitMarkedText(line, kPaneColumns, part);
    (void)WriteMarkedText(part, kHelpTextRole);
  }
  SetAttr(kPaneRole);
  GotoXY(kHintPaneColumn, kHintRow - kPaneTop + 1);
  if (r.firstLine + kPaneRows < r.lineCount) {
    PutText(kMoreHint);
  } else {
    FillBlanks(sizeof kMoreHint - 1);
  }
  PopWindow();
  if (pointerShown) ShowPointer();
}

}  // namespace

DosReference& TheDosReference() {
  return g_reference;
}

Menu* DosCommandList() {
  Menu& menu = g_list.menu;
  if (menu.firstItem == nullptr) {
    for (int i = 0; i < kCommandCount; ++i) {
      char* name = g_list.names[i];
      std::memset(name, ' ', kNameColumns);
      std::memcpy(name, kCommandNames[i], std::strlen(kCommandNames[i]));
      name[kNameColumns] = kBoxVertical;
      name[kNameColumns + 1] = '\0';
      MenuItem& item = g_list.items[i];
      item.name = name;
      item.displayKind = kTextLineKind;
      item.owner = &menu;
      item.next = i + 1 < kCommandCount ? &g_list.items[i + 1] : nullptr;
      item.previous = i > 0 ? &g_list.items[i - 1] : nullptr;
    }
    menu.firstItem = &g_list.items[0];
    menu.itemCount = kCommandCount;
    menu.width = kListWidth;
  }
  menu.visibleRows = kListRows;
  menu.blankRowText = kEmptyRow;
  menu.cursorMoved = &UpdateReference;
  return &menu;
}

void UpdateReference(MenuItem* item, int action) {
  DosReference& r = g_reference;
  if (r.fieldFocus || action < kLoadWhenIdle) RefreshField(item, action);
  if (action == kHighlightDrawn) {
    if (!r.deferred) {
      // The text of a newly highlighted command follows once it rests.
      ReferenceTextPending() = true;
      r.pendingTicks = BiosTickCount();
      r.lineCount = 0;
      r.firstLine = 0;
      return;
    }
    action = r.deferredAction;
  }
  r.deferred = false;
  switch (action) {
    case kPaneUp:
      r.firstLine = r.firstLine >= kPaneRows ? r.firstLine - kPaneRows : 0;
      break;
    case kPaneDown:
      if (r.firstLine + kPaneRows < r.lineCount) r.firstLine += kPaneRows;
      break;
    default:
      LoadText();
      break;
  }
  if (r.lineCount > 0) DrawPane();
}

void ReferenceIdleCheck() {
  if (ReferenceTextPending() && BiosTickCount() - g_reference.pendingTicks > kIdleTicks) {
    UpdateReference(nullptr, kLoadWhenIdle);
  }
}

void DrawCommandField() {
  DialogLine& field = *g_reference.field;
  field.labelLength = static_cast<uint16_t>(std::strlen(field.label));
  SetAttr(1);
  GotoXY(field.column, field.row);
  PutText(field.label);
  SetAttr(0);
  const size_t length = std::strlen(field.value);
  const char* shown = field.value + (field.scroll <= length ? field.scroll : length);
  for (int i = 0; i < field.width; ++i) PutChar(*shown != '\0' ? *shown++ : ' ');
}

void DrawSectionTitles() {
  static MenuItem items[kSectionCount];
  static Menu titles;
  for (int s = 0; s < kSectionCount; ++s) {
    items[s].name = const_cast<char*>(kSectionTitles[s]);
    items[s].displayKind = kTextLineKind;
    titles.topItem = &items[s];
    titles.visibleRows = 1;
    const int start = SectionStart(s);
    const int length = static_cast<int>(std::strlen(kSectionTitles[s]));
    // Item rows start on the window's second row.
    PushWindow(start, kSectionRow - 1, start + length + 3, kSectionRow);
    DrawMenuItemRow(&titles, &items[s], s == g_reference.section);
    PopWindow();
  }
}

int SectionTitleAt(MouseCell cell) {
  if (cell.row + 1 != kSectionRow) return -1;
  const int column = cell.column + 1;
  for (int s = 0; s < kSectionCount; ++s) {
    const int start = SectionStart(s);
    const int length = static_cast<int>(std::strlen(kSectionTitles[s]));
    if (column > start && column <= start + length + 3) return s;
  }
  return -1;
}

}  // namespace korvane
