/*
 * Keeps one shared instance of the built-in menus for its callers.
 */
#include "shell/menus/builtin_menus.h"

namespace korvane {

namespace {
BuiltInMenus g_menus;
}  // namespace

BuiltInMenus& TheBuiltInMenus() {
  return g_menus;
}

}  // namespace korvane
