#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/dos_error.h"

namespace platform {

class Machine;

// Builds a child's environment (a copy of `environment_source`'s, or the
// parent's when 0, with `program` behind it) and its PSP in the chain, as
// function 4B00h does before it loads the program. The child owns the
// largest free block, its PSP at the start.
DosResult<uint16_t> CreateChild(Machine& machine, uint16_t parent, const std::string& program,
                                uint16_t environment_source);

}  // namespace platform
