#pragma once

#include <string>

#include "shell/ui/key_codes.h"

namespace korvane {

// The label shown beside a menu item for its hot key: "Ctrl-S", "Alt-C",
// "Ctrl-F1", "Alt-F10", "Del", "Ins", or empty for a key that has none.
std::string KeyLabel(KeyCode key);

}  // namespace korvane
