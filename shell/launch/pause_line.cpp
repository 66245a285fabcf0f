/*
 * Keeps a full-screen window pushed while its prompt waits for input.
 */
#include "shell/launch/pause_line.h"

#include "shell/ui/keyboard.h"
#include "shell/ui/mouse.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

constexpr int kTitleLineRole = 14;

}  // namespace

void PauseLine() {
  PushWindow(1, 1, kScreenColumns, kScreenRows);
  GotoXYCursor(1, kScreenRows);
  SetAttr(kTitleLineRole);
  PutText("Press any key to return to Korvane");
  // Without this flush before the wait, a key typed ahead would end the pause.
  FlushInput();
  (void)WaitForInput(false);
  PopWindow();
}

}  // namespace korvane
