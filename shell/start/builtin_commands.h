#pragma once

#include "shell/dosutil/format_diskettes.h"

namespace korvane {

// The commands of the built-in menus. Each takes the argument of a
// MenuCommand (0 chosen in its pull-down, 2 started by its hot key) and
// answers as the pull-down and FindHotKey expect: 0 keeps the pull-down open
// (and, from a hot key, means "not done"), 1 done, 2 done and the list is to
// be left.

// DOS utilities (F2 of the main bar); "Use file manager" is the file
// manager's own and "Format diskettes" is FormatDiskettes of shell/dosutil.
int UseDosWindow(int argument);
int FindFiles(int argument);

// Menu setup (F3 of the main bar).
int SelectThisMenuItem(int argument);
int AddMenuItem(int argument);
int EditMenuItem(int argument);
int CutToClipboard(int argument);
int CopyToClipboard(int argument);
int PasteFromClipboard(int argument);

// The "Add a menu item" pop-up.
int AddProgram(int argument);
int AddSubmenu(int argument);
int AddLinkedItem(int argument);

// Configuration (F4 of the main bar).
int SetDisplayColors(int argument);
int SetMainMenuTitle(int argument);
int SwitchMenuSets(int argument);
int CreateMenuSet(int argument);
int CustomerInformation(int argument);

// What the navigation needs of the linked menu sets: going back up one
// level (Esc at the main menu of a linked set), back to the first set of
// the chain (Ctrl-Home in a linked set), and the title of a linked set's
// main menu.
void ReturnToParentSet();
void ReturnToFirstSet();
[[nodiscard]] const char* LinkedSetTitle();

}  // namespace korvane
