#include "shell/files/busy_box.h"

#include "shell/services/working_state.h"
#include "shell/ui/dialog.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

// Both lines are as wide as the longest text that the box shows, so that
// the box keeps its place when the second line is filled.
constexpr int kBusyWidth = 36;

char g_first[kBusyWidth + 1];
char g_second[kBusyWidth + 1];
DialogLine g_secondLine{.label = g_second, .row = 3, .column = 2};
DialogLine g_firstLine{.next = &g_secondLine, .label = g_first, .row = 2, .column = 2};
Dialog g_busy{.firstLine = &g_firstLine};
void* g_saved = nullptr;

const WorkingStateReset kResetBusyBox{[] { g_saved = nullptr; }};

// Copies `text` padded with blanks to the box's width.
void SetLine(char* line, const char* text) {
  int i = 0;
  for (; text[i] != '\0' && i < kBusyWidth; ++i) line[i] = text[i];
  for (; i < kBusyWidth; ++i) line[i] = ' ';
  line[kBusyWidth] = '\0';
}

void Draw() {
  g_secondLine.previous = &g_firstLine;
  g_saved = DrawDialog(g_busy, nullptr);
  PopWindow();
}

}  // namespace

void ShowBusyBox(const char* first) {
  RemoveBusyBox();
  SetLine(g_first, first);
  SetLine(g_second, "");
  Draw();
}

void SetBusyBoxSecondLine(const char* second) {
  if (g_saved == nullptr) return;
  RestoreArea(g_saved);
  SetLine(g_second, second);
  Draw();
}

void RemoveBusyBox() {
  if (g_saved == nullptr) return;
  RestoreArea(g_saved);
  g_saved = nullptr;
}

}  // namespace korvane
