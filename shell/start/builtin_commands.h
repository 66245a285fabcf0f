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

// Menu setup (F3 of the main bar); its editing commands, those of the "Add
// a menu item" pop-up and of the menu sets are the editing floor's.
int SelectThisMenuItem(int argument);

// Configuration (F4 of the main bar).
int SetDisplayColors(int argument);
int SetMainMenuTitle(int argument);
int CustomerInformation(int argument);

}  // namespace korvane
