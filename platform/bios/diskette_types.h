#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

// Drive types as the CMOS records them.
enum CmosDisketteType : uint8_t {
  kNoDiskette = 0,
  kDiskette360K = 1,
  kDiskette1200K = 2,
  kDiskette720K = 3,
  kDiskette1440K = 4,
};

// The CMOS types of diskette drives A and B in a drive map such as
// "A=/disk.img:720K;C=/home", as the DOS side reads the map; a letter the map
// does not name, or names with a host directory, has no diskette drive.
std::array<CmosDisketteType, 2> DisketteDriveTypes(std::string_view drives);

}  // namespace platform
