#pragma once

#include <string_view>

#include "install/counted_text.h"

namespace platform {
class Machine;
}

namespace korvane::install {

// INSTALL: the colour and first-time questions, then a first installation
// (directory, copy, Program Finder, AUTOEXEC.BAT) or a later one (Program
// Finder into the clipboard). Every way out ends with exit code 0.
int InstallMain(platform::Machine& machine);

// Whether the last component of a typed path is a DOS name the installer
// takes: 1 to 8 characters, or a name of at most 8, a dot and an extension
// of at most 3.
[[nodiscard]] bool LastComponentIsValid(std::string_view path);

}  // namespace korvane::install
