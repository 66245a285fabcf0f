#include "platform/bios/diskette_types.h"

#include "platform/dos/drive_map.h"

namespace platform {

namespace {

// The CMOS number of a diskette drive of the drive map.
CmosDisketteType CmosTypeOf(DisketteType type) {
  switch (type) {
    case DisketteType::k360K:
      return kDiskette360K;
    case DisketteType::k720K:
      return kDiskette720K;
    case DisketteType::k1200K:
      return kDiskette1200K;
    case DisketteType::k1440K:
      break;
  }
  return kDiskette1440K;
}

}  // namespace

std::array<CmosDisketteType, 2> DisketteDriveTypes(std::string_view drives) {
  std::array<CmosDisketteType, 2> types{kNoDiskette, kNoDiskette};
  for (const DriveSpec& drive : ParseDriveMap(drives)) {
    if (drive.diskette && (drive.letter == 'A' || drive.letter == 'B')) {
      types[drive.letter - 'A'] = CmosTypeOf(drive.type);
    }
  }
  return types;
}

}  // namespace platform
