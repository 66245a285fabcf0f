/*
 * Picks the media index for a drive and, after formatting, writes the areas DOS needs before the
 * data. WriteSector takes its geometry from the shared format state, so `media` must be the entry
 * chosen there.
 */
#include "shell/formatting/system_area.h"

#include "shell/formatting/boot_sector.h"
#include "shell/ui/memory.h"

namespace korvane {
namespace {
constexpr uint8_t kDriveWithGeometry = 0x80;
}  // namespace

uint16_t MediaIndexOf(uint8_t drive) {
  FormatState& state = TheFormatState();
  const uint8_t type = DriveType(drive);
  if (type == kDriveWithGeometry) {
    // Computed in 32 bits so that a large geometry cannot wrap round to a table total: 2 * 80 * 18
    // = 2880 gives index 4.
    const uint32_t total =
        uint32_t{state.lastHead + 1u} * (state.lastCylinder + 1u) * state.sectorsPerTrack;
    uint16_t index = 0;
    for (uint16_t i = 1; i <= 4; ++i) {
      if (kMediaTable[i].totalSectors == total) index = i;
    }
    return index;
  }
  return type > 4 ? 0 : type;
}

uint8_t WriteSystemArea(const MediaEntry& media) {
  FormatState& state = TheFormatState();
  // Runs on through both FATs and the root directory: 1-2, 3-4 and 5-11 for the 720-sector format.
  uint16_t sector = 1;
  for (int copy = 0; copy < 2; ++copy) {
    for (uint16_t s = 0; s < media.sectorsPerFat; ++s, ++sector) {
      uint8_t status = WriteSector(state.drive, sector, state.fat + s * kSectorBytes);
      if (status != 0) return status;
    }
  }
  auto* buffer = static_cast<uint8_t*>(MemAlloc(kSectorBytes));
  uint8_t status = 0;
  for (uint16_t s = 0; s < media.rootDirSectors && status == 0; ++s, ++sector) {
    status = WriteSector(state.drive, sector, buffer);
  }
  // The boot sector goes last, so it is written only after everything else succeeded.
  if (status == 0) {
    BuildBootSector(media, buffer);
    status = WriteSector(state.drive, 0, buffer);
  }
  Free(buffer);
  return status;
}

}  // namespace korvane
