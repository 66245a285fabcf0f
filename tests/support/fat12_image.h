#pragma once

#include <cstdint>
#include <vector>

#include "platform/dos/drive_map.h"

namespace korvane::testing {

// A freshly formatted FAT12 diskette of `type` as bytes, as the host's own
// tools make one: boot sector with its parameter block, extended record and
// 55 AA, two cleared FATs with their media entries, an empty root and a
// data area of F6h.
std::vector<uint8_t> FormattedDiskette(platform::DisketteType type);

// The bytes of FAT copy `copy` (0 or 1) of such a diskette.
std::vector<uint8_t> FatCopy(const std::vector<uint8_t>& image, int copy);

}  // namespace korvane::testing
