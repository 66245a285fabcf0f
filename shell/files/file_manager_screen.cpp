/*
 * Draws the panel around a file or directory list, its input field and the status line, from the
 * menu record passed in and the shared file manager state. The kind of list is told by comparing
 * its address with directoryList, and this decides the left edge, the labels and the counters.
 * DrawFileListPanel composes the display path before the title uses it, and leaves the field to
 * DrawField and the list box's window to OpenListWindow. Rows and columns are kept 1-based and go
 * to windows as they are, while rows given to PutTextAt are lowered by one.
 */
#include <cstring>

#include "shell/config/config.h"
#include "shell/files/drive_status.h"
#include "shell/files/file_manager.h"
#include "shell/files/file_manager_screen.h"
#include "shell/menus/builtin_menus.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/bounded_text.h"
#include "shell/ui/format_text.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

// Colour roles.
enum : int {
  kRoleField = 0,
  kRolePanel = 1,
  kRoleRules = 2,
  kRoleStatus = 14,
};

// The panel around a list: title, field, header, the list box and the
// counters, from screen row 4 to row 22 (1-based). The list box's left edge
// is column 14 for the file list and five columns further right for the
// directory list.
constexpr int kPanelTop = 4;
constexpr int kPanelBottom = 22;
constexpr int kFieldRow = 6;
constexpr int kHeaderRow = 7;
constexpr int kListTop = 8;
constexpr int kListBottom = kListTop + kListRows + 1;
constexpr int kFirstCounterRow = 21;
constexpr int kStatusRow = 25;
constexpr int kFileListLeft = (77 - kListWidth) / 2;
constexpr int kDirectoryListShift = 5;
constexpr int kInnerWidth = kListWidth - 2;

constexpr char kHeader[] = "   File          Date       Time       Size";

// A list at another address, such as a temporary one, counts as a file list here.
int ListLeft(const Menu* list) {
  return list == &TheFileManager().directoryList ? kFileListLeft + kDirectoryListShift
                                                 : kFileListLeft;
}

// A rule across the list box with `joint` where the entry lines' box
// characters meet it.
void DrawRule(int row, int left, char joint) {
  char rule[kListWidth + 1];
  std::memset(rule, '\xC4', kListWidth);
  rule[0] = ' ';
  rule[kListWidth - 1] = ' ';
  // Indexes 15, 26 and 37 are the box columns of the blank-row text; the added one skips the blank
  // at the rule's left edge.
  rule[15 + 1] = joint;
  rule[26 + 1] = joint;
  rule[37 + 1] = joint;
  rule[kListWidth] = '\0';
  PutTextAt(row - 1, left - 1, ActiveColorScheme()[kRoleRules], rule);
}

// "Files in " or "Directories in " and the display path, shortened from
// the front with "(...)" when the two do not fit.
void DrawTitle(const Menu* list, int left) {
  const char* lead = list == &TheFileManager().directoryList ? "Directories in " : "Files in ";
  const char* path = TheFileManager().displayPath;
  char title[kPathSize + 40];
  const size_t room = kInnerWidth - std::strlen(lead);
  if (std::strlen(path) <= room) {
    FormatText(title, "%s%s", lead, path);
  } else {
    // The tail moves on to a backslash from which the rest and the five characters of "(...)" fit.
    // With room for 20, "C:\LONGDIR\SUBDIR\*.*" (21) becomes "(...)\SUBDIR\*.*". If no backslash
    // qualifies, the tail ends up empty and only "(...)" follows the lead.
    const char* tail = path;
    while (*tail != '\0' && (std::strlen(tail) + 5 > room || *tail != '\\')) ++tail;
    FormatText(title, "%s(...)%s", lead, tail);
  }
  const int length = static_cast<int>(std::strlen(title));
  PutTextAt(kPanelTop - 1, left + (kListWidth - length) / 2, ActiveColorScheme()[kRolePanel],
            title);
}

// The number and its word, padded: "3 files       ".
void CountText(char* out, int count, const char* one, const char* many, int width) {
  // The caller's buffer must hold 32 characters and `width` must stay below that; a text already
  // wider is left unpadded.
  FormatText(std::span<char>(out, 32), "%d%s", count, count == 1 ? one : many);
  size_t length = std::strlen(out);
  while (static_cast<int>(length) < width) out[length++] = ' ';
  out[length] = '\0';
}

// The counters below the list box.
void DrawCounters(const Menu* list) {
  const int left = ListLeft(list);
  const bool directoryList = list == &TheFileManager().directoryList;
  int files = 0;
  int directories = 0;
  for (const MenuItem* item = list->firstItem; item != nullptr; item = item->next) {
    if (IsDirectoryLine(item->name)) {
      ++directories;
    } else {
      ++files;
    }
  }
  const uint16_t attribute = ActiveColorScheme()[kRolePanel];
  char text[64];
  char directoryCount[32];
  // The hidden setting concerns the file list only, as the directory list is read with its
  // directories regardless. The fixed text is 15 characters long, the width the count is padded
  // to, so the free space keeps its column.
  if (!directoryList && TheShellConfig().directoriesHidden != 0) {
    Bounded(directoryCount).Copy("<DIR>s hidden  ");
  } else {
    CountText(directoryCount, directories, " <DIR>", " <DIR>s", 15);
  }
  char freeSpace[32];
  FormatText(freeSpace, "Free space:%9ld", FitDigits(FreeSpace(), 9));
  if (directoryList) {
    FormatText(text, "%s       %s", directoryCount, freeSpace);
    PutTextAt(kFirstCounterRow - 1, left + 1, attribute, text);
    PutTextAt(kFirstCounterRow, left + 1, attribute, "Press Escape to cancel.");
    return;
  }
  char fileCount[32];
  CountText(fileCount, files, " file", " files", 14);
  FormatText(text, "%s      Total selected:%s", fileCount, TheFileManager().totalSelected);
  PutTextAt(kFirstCounterRow - 1, left + 1, attribute, text);
  FormatText(text, "%s          %s", directoryCount, freeSpace);
  PutTextAt(kFirstCounterRow, left + 1, attribute, text);
}

}  // namespace

void ShowStatusLine(const char* text) {
  PushWindow(1, kStatusRow, kScreenColumns, kStatusRow);
  SetAttr(kRoleStatus);
  ClearWindow();
  // The position counts within the pushed one-row window, so the text starts in the second column
  // of screen row 25.
  GotoXY(2, 1);
  PutText(text);
  PopWindow();
}

void DrawFileListPanel(Menu* list) {
  const int left = ListLeft(list);
  const int right = left + kListWidth - 1;
  PushWindow(left, kPanelTop, right, kPanelBottom);
  SetAttr(kRolePanel);
  ClearWindow();
  DrawFrame(kFrameTop | kFrameLeft | kFrameBottom | kFrameRight);
  DrawShadow(true, false);
  PopWindow();
  // DrawTitle reads the shared displayPath, so it must be composed for this list first; otherwise
  // the title could show the other list's path.
  ComposeDisplayPath(list);
  DrawTitle(list, left);
  PutTextAt(kHeaderRow - 1, left, ActiveColorScheme()[kRolePanel], kHeader);
  DrawRule(kListTop, left, '\xC2');
  DrawRule(kListBottom, left, '\xC1');
  DrawCounters(list);
}

void OpenListWindow(Menu* list) {
  const int left = ListLeft(list);
  // The window stays pushed on return, so the caller has to pop it. It ends on the last entry row,
  // just above the lower rule.
  PushWindow(left, kListTop, left + kListWidth - 1, kListBottom - 1);
}

FieldPlacement FieldPlace(const Menu* list) {
  const char* label =
      list == &TheFileManager().directoryList ? "Directory: " : "Directory or filename: ";
  // The labels take 11 and 23 cells, so the file list's field is 12 cells narrower than the
  // directory list's.
  return {ListLeft(list) + 1, kFieldRow, label, kInnerWidth - static_cast<int>(std::strlen(label))};
}

void DrawField(const Menu* list) {
  const FieldPlacement place = FieldPlace(list);
  const int width = place.width;
  PutTextAt(place.row - 1, place.column - 1, ActiveColorScheme()[kRolePanel], place.label);
  char shown[kPathSize + 1];
  const char* text = TheFileManager().field;
  const int length = static_cast<int>(std::strlen(text));
  // A text that fills the field is shown from its end, with the last cell left blank: at width 10,
  // a text of 12 starts at index 3 and shows nine characters.
  const int start = length >= width ? length - width + 1 : 0;
  int i = 0;
  for (; i < width && text[start + i] != '\0'; ++i) shown[i] = text[start + i];
  // Padding to the full width wipes what a longer text left on the screen.
  for (; i < width; ++i) shown[i] = ' ';
  shown[width] = '\0';
  PutTextAt(place.row - 1, place.column - 1 + static_cast<int>(std::strlen(place.label)),
            ActiveColorScheme()[kRoleField], shown);
}

}  // namespace korvane
