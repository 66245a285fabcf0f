/*
 * Keeps the single hook set, built empty at first call.
 */
#include "shell/ui/ui_hooks.h"

namespace korvane {

UiHooks& TheUiHooks() {
  static UiHooks hooks;
  return hooks;
}

}  // namespace korvane
