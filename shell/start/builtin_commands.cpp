#include "shell/start/builtin_commands.h"

#include "shell/dosutil/dos_window.h"
#include "shell/menus/menu_screen.h"

namespace korvane {

int UseDosWindow(int) {
  OpenDosWindow();
  return 1;
}

// Its hot key Alt-S never comes here: the list hands that key to the menu,
// which selects and moves on. Chosen in the pull-down it only flips the mark;
// the menu is drawn again when the pull-down closes.
int SelectThisMenuItem(int) {
  Menu* menu = TheNavigation().currentMenu;
  if (menu != nullptr) ToggleItemSelection(menu, false);
  return 1;
}

}  // namespace korvane
