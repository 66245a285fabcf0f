/*
 * Shows a two-line message box with the product banner and the available memory, both lines linked
 * by hand in each direction.
 */
#include "shell/menus/menu_screen.h"
#include "shell/services/shell_state.h"
#include "shell/ui/dialog.h"
#include "shell/ui/format_text.h"
#include "shell/ui/memory.h"

namespace korvane {

void ShowInformationBox() {
  char memory[48];
  // The count is in 16-byte units, so 1000 units show as 16000 bytes.
  FormatText(memory, "Available memory:  %ld bytes", AvailableMemory() * 16);
  DialogLine lines[2];
  lines[0].label = kProductBanner;
  lines[0].row = 2;
  lines[0].column = 2;
  lines[0].next = &lines[1];
  lines[1].label = memory;
  lines[1].row = 4;
  lines[1].column = 2;
  lines[1].previous = &lines[0];
  Dialog dialog;
  dialog.firstLine = &lines[0];
  (void)MessageBox(kAllowEsc, dialog, kInformationTitle);
}

}  // namespace korvane
