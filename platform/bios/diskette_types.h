#pragma once

#include <cstdint>

#include "platform/dos/drive_map.h"

namespace platform {

// Drive types as the CMOS records them.
enum CmosDisketteType : uint8_t {
  kNoDiskette = 0,
  kDiskette360K = 1,
  kDiskette1200K = 2,
  kDiskette720K = 3,
  kDiskette1440K = 4,
};

// The CMOS number of a diskette drive type of the drive map.
CmosDisketteType CmosTypeOf(DisketteType type);

}  // namespace platform
