#pragma once

#include "shell/menus/menu_records.h"

namespace korvane {

// The navigation loop of the menu set, from `menu` with the title already in
// TheNavigation().title. It never returns: the shell is left through the
// start-up's recovery point.
[[noreturn]] void NavigateMenus(Menu* menu);

}  // namespace korvane
