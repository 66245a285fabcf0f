#pragma once

#include <cstdint>

#include "shell/formatting/format_tracks.h"

namespace korvane {

// Fills `sector` (512 bytes) with the boot sector of a diskette of media
// `entry`: the template's jump, code and message, the OEM name with the DOS
// version, and the parameter block of the format.
void BuildBootSector(const MediaEntry& entry, uint8_t* sector);

}  // namespace korvane
