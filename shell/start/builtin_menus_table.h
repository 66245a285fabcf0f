#pragma once

#include "shell/menus/builtin_menus.h"

namespace korvane {

// Sets the built-in menus and bars up afresh (links, numbers, pull-down
// flags, cursors on the first item, no hot keys), at every start.
void PrepareBuiltInMenus();

// Gives the built-in items their hot keys and widens their menus for the key
// labels. Runs out of memory like any allocation (to the recovery point).
void AttachHotKeys();

}  // namespace korvane
