/*
 * Builds a boot sector in memory by copying the template and then overwriting the version digits
 * and the disk parameters from a media entry. The copy has to come first, since it covers all 512
 * bytes.
 */
#include "shell/formatting/boot_sector.h"

#include <cstring>

#include "shell/services/dos_services.h"

namespace korvane {
namespace {

// The template, assembled from boot_sector.asm at build time.
constexpr uint8_t kTemplate[512] = {
#include "shell/formatting/boot_sector_bytes.inc"
};

// Stores the low byte first, as the disk format requires, whatever the alignment of `p`.
void PutWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

void BuildBootSector(const MediaEntry& entry, uint8_t* sector) {
  std::memcpy(sector, kTemplate, sizeof kTemplate);
  const platform::DosVersion version = DosVersionNumber();
  sector[3 + 5] = static_cast<uint8_t>('0' + version.major % 10);
  sector[3 + 6] = '.';
  // Only the tens digit of the minor version is kept: 3.30 becomes "3.3".
  sector[3 + 7] = static_cast<uint8_t>('0' + version.minor / 10 % 10);
  PutWord(sector + 0x0B, 512);
  sector[0x0D] = static_cast<uint8_t>(entry.sectorsPerCluster);
  PutWord(sector + 0x0E, 1);
  sector[0x10] = 2;
  // A 512-byte sector holds 16 directory entries of 32 bytes, so 7 sectors give 112.
  PutWord(sector + 0x11, static_cast<uint16_t>(entry.rootDirSectors * 16));
  PutWord(sector + 0x13, entry.totalSectors);
  sector[0x15] = static_cast<uint8_t>(entry.firstFatEntry);
  PutWord(sector + 0x16, entry.sectorsPerFat);
  PutWord(sector + 0x18, entry.sectorsPerTrack);
  PutWord(sector + 0x1A, static_cast<uint16_t>(entry.lastHead + 1));
  PutWord(sector + 0x1C, 0);
}

}  // namespace korvane
