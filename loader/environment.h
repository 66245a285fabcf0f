#pragma once

#include <cstdint>

#include "platform/pc/pc_memory.h"

namespace korvane {

// The value of the first string of the DOS environment at `segment` that
// begins with `prefix` (such as "COMSPEC="), matched case-sensitively; null
// when there is none. The text stays in the environment block.
const char* FindEnvironmentValue(platform::PcMemory& memory, uint16_t segment, const char* prefix);

// The program's own full path that DOS 3 and later place behind the
// environment strings (after the double NUL and the string count); null when
// the block ends without one.
const char* EnvironmentProgramPath(platform::PcMemory& memory, uint16_t segment);

}  // namespace korvane
