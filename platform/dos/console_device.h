#pragma once

#include <cstdint>

#include "platform/dos/dos_error.h"

namespace platform {

class Machine;

// Reading the console device CON (handle 0 when nothing redirects it): DOS
// reads a whole line from the keyboard with echo, Backspace and Enter, and
// hands it out (ending in CR LF) over as many reads as ask for it. Ctrl-Z
// stands in the line as itself, the end of the input to the program.
DosResult<uint16_t> ReadConsole(Machine& machine, void* buffer, uint16_t count);

}  // namespace platform
