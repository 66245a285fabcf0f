#pragma once

#include "shell/menus/menu_records.h"
#include "shell/ui/key_codes.h"

namespace korvane {

// The commands of the "Menu setup" pull-down and the "Add a menu item"
// pop-up that change the current menu. Each takes the argument of a built-in
// command (2 when a hot key started it, else 0) and answers 0 when nothing
// changed (the pull-down stays open), 1 after a change, 2 after a change
// started by hot key. Every change is saved at once; when saving fails it
// is undone.
int AddMenuItem(int argument);
int AddProgram(int argument);
int AddSubmenu(int argument);
int EditMenuItem(int argument);

// A menu shows at most this many items; adding and pasting refuse more.
// True (after the Error box) when `menu` holds `adding` too many.
[[nodiscard]] bool RefuseTooManyItems(const Menu* menu, int adding);

// The program item form under `title` with its checks and program search;
// Enter when accepted (the edit buffers hold the checked values) or Esc.
[[nodiscard]] KeyCode ProgramForm(const char* title);
// Gives `item` the name and the data string (directory, comma, pause flag
// in upper case, comma, starting command) that the edit buffers hold; a
// program item of display kind 0.
void FillProgramItem(MenuItem* item);
// Puts `item` into `menu` right after `after` (first when null), rebuilds
// the menu and saves the set; when saving fails the item is taken out again
// and false returned (the item is then the caller's).
[[nodiscard]] bool InsertItem(Menu* menu, MenuItem* after, MenuItem* item);

// Links the chain `first`..`last` into `menu` right after `after` (at the
// front when null), and takes it out again.
void LinkItems(Menu* menu, MenuItem* after, MenuItem* first, MenuItem* last);
void UnlinkItems(Menu* menu, MenuItem* after, MenuItem* last);

// The highlighted item of the menu shown, or null when it is empty.
[[nodiscard]] MenuItem* CurrentItem();

}  // namespace korvane
