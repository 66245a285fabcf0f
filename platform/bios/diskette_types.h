#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

// Drive types as the CMOS records them.
enum DisketteType : uint8_t {
  kNoDiskette = 0,
  kDiskette360K = 1,
  kDiskette1200K = 2,
  kDiskette720K = 3,
  kDiskette1440K = 4,
};

// The types of diskette drives A and B in a drive map such as
// "A=/disk.img:720K;C=/home": a type suffix decides, else the image's size,
// else 1.44 MB; a letter the map does not name has no drive.
std::array<DisketteType, 2> DisketteDriveTypes(std::string_view drives);

}  // namespace platform
