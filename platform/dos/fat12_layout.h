#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"

namespace platform {

constexpr uint32_t kSectorBytes = 512;
constexpr uint32_t kEntryBytes = 32;
constexpr uint32_t kEntriesPerSector = kSectorBytes / kEntryBytes;

// FAT12 entry values.
constexpr uint16_t kFreeCluster = 0x000;
constexpr uint16_t kBadCluster = 0xFF7;
constexpr uint16_t kEndOfChain = 0xFFF;
constexpr bool IsEndOfChain(uint16_t value) {
  return value >= 0xFF8;
}

// The BIOS parameter block of a FAT12 boot sector, with the places it
// implies. Invariant (after ParseBootSector): every count is in range and
// the data area holds `clusters` whole clusters, at most 4084 (FAT12).
struct Fat12Layout {
  uint8_t sectors_per_cluster = 0;
  uint16_t reserved_sectors = 0;
  uint8_t fats = 0;
  uint16_t root_entries = 0;
  uint32_t total_sectors = 0;
  uint8_t media = 0;
  uint16_t sectors_per_fat = 0;
  uint16_t sectors_per_track = 0;
  uint16_t heads = 0;
  uint16_t clusters = 0;  // data clusters, numbered from 2

  uint32_t first_fat() const { return reserved_sectors; }
  uint32_t first_root() const { return reserved_sectors + uint32_t{fats} * sectors_per_fat; }
  uint32_t root_sectors() const { return uint32_t{root_entries} * kEntryBytes / kSectorBytes; }
  uint32_t first_data() const { return first_root() + root_sectors(); }
  uint32_t cluster_bytes() const { return uint32_t{sectors_per_cluster} * kSectorBytes; }
  uint32_t SectorOf(uint16_t cluster) const {
    return first_data() + uint32_t{cluster - 2u} * sectors_per_cluster;
  }
};

// The layout a boot sector describes; empty when it is no FAT12 disk.
std::optional<Fat12Layout> ParseBootSector(const uint8_t* sector);

// Entry `n` of a FAT12 table: 12 bits at byte n + n / 2, the low ones for
// even n; SetFatEntry leaves the other nibble of the shared byte as it was.
uint16_t FatEntry(const std::vector<uint8_t>& fat, uint16_t n);
void SetFatEntry(std::vector<uint8_t>& fat, uint16_t n, uint16_t value);

// One directory entry as the disk holds it (32 bytes, little-endian).
struct DirectoryEntry {
  FcbName name{};
  uint8_t attributes = 0;
  FileStamp stamp;
  uint16_t cluster = 0;
  uint32_t size = 0;
};
constexpr uint8_t kDeletedMark = 0xE5;
constexpr uint8_t kLongNameAttributes = 0x0F;

DirectoryEntry DecodeEntry(const uint8_t* raw);
// Writes the entry's fields into `raw`, leaving its reserved bytes as they are.
void EncodeEntry(const DirectoryEntry& entry, uint8_t* raw);

}  // namespace platform
