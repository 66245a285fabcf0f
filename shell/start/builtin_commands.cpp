#include "shell/start/builtin_commands.h"

#include "shell/menus/menu_screen.h"

namespace korvane {

// The commands whose work is not part of the shell yet: each answers
// "done", so that its pull-down closes and its hot key stays in the list.

int UseDosWindow(int) {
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
