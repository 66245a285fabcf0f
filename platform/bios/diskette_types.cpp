/*
 * Turns a drive map type into its CMOS number; k1440K leaves the switch and takes the final
 * return.
 */
#include "platform/bios/diskette_types.h"

namespace platform {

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

}  // namespace platform
