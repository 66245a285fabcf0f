#include "shell/start/builtin_commands.h"

#include "shell/menus/menu_screen.h"

namespace korvane {

// The commands whose work is not part of the shell yet: each answers
// "done", so that its pull-down closes and its hot key stays in the list.

int UseFileManager(int) {
  return 1;
}
int FormatDiskettes(int) {
  return 1;
}
int UseDosWindow(int) {
  return 1;
}
int FindFiles(int) {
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

int SelectThisFile(int) {
  return 1;
}
int SelectAllFiles(int) {
  return 1;
}
int UnselectAllFiles(int) {
  return 1;
}
int CopyFiles(int) {
  return 1;
}
int MoveFiles(int) {
  return 1;
}
int DeleteFiles(int) {
  return 1;
}
int RenameFiles(int) {
  return 1;
}
int ViewFiles(int) {
  return 1;
}

int SelectThisDirectory(int) {
  return 1;
}
int SelectAllDirectories(int) {
  return 1;
}
int UnselectAllDirectories(int) {
  return 1;
}
int MakeDirectory(int) {
  return 1;
}
int DeleteDirectories(int) {
  return 1;
}
int RenameDirectories(int) {
  return 1;
}
int ChangeCurrentDirectory(int) {
  return 1;
}

int HideDirectories(int) {
  return 1;
}
int ShowDirectories(int) {
  return 1;
}
int SortByName(int) {
  return 1;
}
int SortByExtension(int) {
  return 1;
}
int SortByDateTime(int) {
  return 1;
}
int SortBySize(int) {
  return 1;
}
int DontSort(int) {
  return 1;
}

}  // namespace korvane
