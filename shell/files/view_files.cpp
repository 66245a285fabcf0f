/*
 * Shows the marked files of the file list on the full screen, one after another. ViewSelectedFiles
 * walks the list and hands each name to ViewOneFile, which draws text in rows 1 to 23, between the
 * title in row 0 and the prompts in row 24. The result of one file decides whether the next is
 * announced by a prompt, shown at once or not shown. Everything borrowed, the screen area and
 * three colour entries, is given back at a single exit.
 */
#include <cstring>

#include "shell/files/copy_move.h"
#include "shell/files/file_commands.h"
#include "shell/files/file_list.h"
#include "shell/files/file_manager.h"
#include "shell/files/view_line.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/ui/color_scheme.h"
#include "shell/ui/file_error.h"
#include "shell/ui/keyboard.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

// Colour roles of the viewer: the title and prompt rows, and the text.
constexpr int kRoleTitle = 14;
constexpr int kRoleText = 16;
constexpr int kPageRows = 23;
constexpr int kPromptRow = 24;
// A title this long has its path shortened.
constexpr size_t kLongestTitle = 50;

// Pads the text to the full row width, so that drawing a row also erases what it held; an empty
// text clears it. Longer text is cut at kScreenColumns.
void PutRow(int row, int role, const char* text) {
  char line[kScreenColumns + 1];
  std::memset(line, ' ', kScreenColumns);
  const size_t length = std::strlen(text);
  std::memcpy(line, text, length < kScreenColumns ? length : kScreenColumns);
  line[kScreenColumns] = '\0';
  PutTextAt(row, 0, ActiveColorScheme()[role], line);
}

// Waits for one of two keys and returns it. The title-line clock stays
// off meanwhile: the viewer's title holds that row.
KeyCode WaitFor(KeyCode first, KeyCode second) {
  // A reference, so the assignments below change the shared navigation state; the old value is put
  // back before returning.
  bool& clockHasRoom = TheNavigation().clockHasRoom;
  const bool hadRoom = clockHasRoom;
  clockHasRoom = false;
  KeyCode key = key::kNone;
  while (key != first && key != second) key = WaitForInput(true);
  clockHasRoom = hadRoom;
  return key;
}

void Prompt(const char* text) {
  PutRow(kPromptRow, kRoleTitle, text);
}

// "Viewing " and the path, shortened from the front with "(...)".
void DrawTitle(const char* path) {
  char title[2 * kJoinedPathSize];
  Bounded(title).Copy("Viewing ");
  if (std::strlen(title) + std::strlen(path) <= kLongestTitle) {
    Bounded(title).AppendCut(path);
  } else {
    // The tail starts at a backslash and has at most 37 characters: 8 for "Viewing ", 5 for
    // "(...)" and 37 make 50. If no backslash comes that late, the tail is empty.
    const char* tail = path;
    while (*tail != '\0' && (std::strlen(tail) + 13 > kLongestTitle || *tail != '\\')) ++tail;
    Bounded(title).AppendCut("(...)");
    Bounded(title).AppendCut(tail);
  }
  PutRow(0, kRoleTitle, title);
}

// Shows one file a page at a time: 1 at its end, 0 cancelled, -1 skip.
int ViewOneFile(const char* directory, const char* name) {
  char path[kJoinedPathSize];
  JoinPath(directory, name, path);
  DrawTitle(path);
  const uint16_t handle = DosOpenRead(path);
  if (handle == 0) return ReportFileErrorOrSkip(directory, name);
  char line[kViewLineLength + 1];
  int row = 1;
  for (;;) {
    if (!ReadViewerLine(handle, line)) break;
    PutRow(row, kRoleText, line);
    if (++row > kPageRows) {
      Prompt("Press PgDn for more, Esc to cancel");
      if (WaitFor(key::kPgDn, key::kEsc) == key::kEsc) {
        DosClose(handle);
        return 0;
      }
      Prompt("");
      row = 1;
    }
  }
  // Clears what the previous page left below the last line: after 5 lines on this page, rows 6 to
  // 23 are blanked.
  for (; row <= kPageRows; ++row) PutRow(row, kRoleText, "");
  DosClose(handle);
  // ReadViewerLine returns false without telling a read error from the end of the file, so the
  // pending DOS error decides here.
  if (LastDosError != 0) return ReportFileErrorOrSkip(directory, name);
  return 1;
}

}  // namespace

int ViewSelectedFiles() {
  Menu* list = &TheFileManager().fileList;
  void* screen = SaveArea(1, 1, kScreenColumns, kScreenRows);
  HideCursor();
  ColorScheme& scheme = ActiveColorScheme();
  const uint16_t saved[3] = {scheme[14], scheme[17], scheme[18]};
  if (MonochromeScheme()) {
    scheme[14] = 0x7000;
    scheme[17] = 0x7000;
    scheme[18] = 0xF000;
  }
  PushWindow(1, 1, kScreenColumns, kScreenRows);
  int last = -1;
  bool first = true;
  for (MenuItem* item = list->firstItem; item != nullptr; item = item->next) {
    if (item->selectionMark == 0 || IsDirectoryLine(item->name)) continue;
    // Only a file shown to its end waits here; after a skipped one (-1) the next opens without a
    // prompt.
    if (!first && last == 1) {
      Prompt("End of file -- Press Enter to view next file, Esc to cancel");
      if (WaitFor(key::kEnter, key::kEsc) == key::kEsc) {
        last = 0;
        break;
      }
    }
    first = false;
    Prompt("");
    char name[13];
    EntryName(item->name, name);
    last = ViewOneFile(list->title, name);
    if (last == 0) break;
  }
  if (last == 1) {
    Prompt("End of file -- Press Enter to continue");
    WaitFor(key::kEnter, key::kEnter);
  }
  PopWindow();
  // Every break in the loop lands here, so the changed entries are restored on cancel too.
  scheme[14] = saved[0];
  scheme[17] = saved[1];
  scheme[18] = saved[2];
  RestoreArea(screen);
  return 1;
}

}  // namespace korvane
