#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The diskette types a drive of KORVANE_DRIVES can be.
enum class DisketteType : uint8_t { k360K, k720K, k1200K, k1440K };

// One drive of KORVANE_DRIVES ("C=/some/dir;A=/path/disk.img:1.44M;B=").
struct DriveSpec {
  char letter = 'C';
  bool diskette = false;  // A: or B: holding an image, or with its door open
  std::string path;       // host directory, or image file (empty: door open)
  DisketteType type = DisketteType::k1440K;
};

// The drives of a drive map, in letter order; a letter named twice takes its
// last setting, items without a letter A-Z and "=" are left out, and so is a
// fixed disk whose directory does not exist. A and B
// are diskette drives unless their path is a host directory; a diskette's
// type comes from its suffix (also after an empty path: "A=:720K" is a
// 720 KB drive with its door open), else from the image's size, else 1.44M.
std::vector<DriveSpec> ParseDriveMap(std::string_view text);

// A line for each item of a drive map that cannot be used as written: the
// item, what is wrong, and what is done instead.
std::vector<std::string> DriveMapProblems(std::string_view text);

}  // namespace platform
