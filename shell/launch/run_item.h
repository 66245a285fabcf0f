#pragma once

#include "shell/menus/menu_records.h"

namespace korvane {

// Does what choosing `item` in a menu of the menu set means, by its type:
// runs a command item's keyword, leaves the shell for a program item's
// command (that call does not come back), opens a submenu or a linked menu
// set, or runs a nested item list's items in turn. Returns 1 to go on and 0
// to stop (a nested item list stops at the first item that answers 0).
int RunItem(MenuItem* item);

// What running an item needs from the floors above: opening a linked menu
// set (the start-up sets it; null until then, and such items do nothing).
struct LaunchHooks {
  void (*openLinkedSet)(MenuItem* item);
};
LaunchHooks& TheLaunchHooks();

}  // namespace korvane
