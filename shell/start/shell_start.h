#pragma once

#include "platform/machine.h"

namespace korvane {

// The DOS main of KORVANE.OVL: one run of the shell, from installing its
// handlers to the exit code that ends it.
int ShellMain(platform::Machine& machine);

}  // namespace korvane
