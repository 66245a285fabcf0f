#pragma once

#include "platform/machine.h"

namespace korvane {

// The DOS main of KORVANE.EXE: finds the shell image, then runs the shell
// and the commands it leaves until it leaves none.
int LoaderMain(platform::Machine& machine);

}  // namespace korvane
