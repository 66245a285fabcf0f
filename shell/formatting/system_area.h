#pragma once

#include <cstdint>

#include "shell/formatting/format_tracks.h"

namespace korvane {

constexpr uint16_t kSectorBytes = 512;

// The media index (1-4) that Format lays down in `drive`: from the geometry
// the BIOS reports, or the drive type of the machine or CMOS; 0 for a drive
// that cannot be formatted.
[[nodiscard]] uint16_t MediaIndexOf(uint8_t drive);

// Writes the two FATs, the cleared root directory and the boot sector of the
// formatted diskette; 0 or the BIOS status of the write that failed.
[[nodiscard]] uint8_t WriteSystemArea(const MediaEntry& media);

}  // namespace korvane
