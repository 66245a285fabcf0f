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
// The commands whose work is not part of the shell yet: each answers
// "done", so that its pull-down closes and its hot key stays in the list.

int AddMenuItem(int) {
  return 1;
}
int EditMenuItem(int) {
  return 1;
}
int CutToClipboard(int) {
  return 1;
}
int CopyToClipboard(int) {
  return 1;
}
int PasteFromClipboard(int) {
  return 1;
}

int AddProgram(int) {
  return 1;
}
int AddSubmenu(int) {
  return 1;
}
int AddLinkedItem(int) {
  return 1;
}

int SwitchMenuSets(int) {
  return 1;
}
int CreateMenuSet(int) {
  return 1;
}

// Without linked menu sets in the shell yet, no set is ever linked: these
// are reached only at a link depth above 0.
void ReturnToParentSet() {}
void ReturnToFirstSet() {}
const char* LinkedSetTitle() {
  return "";
}

}  // namespace korvane
