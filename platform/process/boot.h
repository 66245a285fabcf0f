#pragma once

namespace platform {

class Machine;

// Lays out conventional memory as DOS leaves it at boot: the memory chain up
// to the machine's memory size, holding the first command interpreter's PSP
// (its own parent) and its environment, the rest free. The interpreter
// becomes the current program.
void BootDosMemory(Machine& machine);

}  // namespace platform
