/*
 * Converts between the raw bytes of a FAT12 volume and the structures the program works with: the
 * boot sector's layout, the 12-bit entries of the allocation table and the directory entries.
 * Multi-byte fields go through Word and PutWord, low byte first, so the host's byte order and
 * alignment do not matter. ParseBootSector refuses a layout whose table is too small for its
 * clusters, which the unchecked indexing in FatEntry and SetFatEntry relies on.
 */
#include "platform/dos/fat12_layout.h"

#include <cstring>

namespace platform {
namespace {

uint16_t Word(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void PutWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

constexpr uint16_t kMostClusters = 4084;

}  // namespace

std::optional<Fat12Layout> ParseBootSector(const uint8_t* sector) {
  Fat12Layout l;
  if (Word(sector + 0x0B) != kSectorBytes) return std::nullopt;
  l.sectors_per_cluster = sector[0x0D];
  l.reserved_sectors = Word(sector + 0x0E);
  l.fats = sector[0x10];
  l.root_entries = Word(sector + 0x11);
  l.total_sectors = Word(sector + 0x13);
  // A zero in the 16-bit count means that the 32-bit field at 0x20 holds the number of sectors.
  if (l.total_sectors == 0) {
    l.total_sectors = Word(sector + 0x20) | uint32_t{Word(sector + 0x22)} << 16;
  }
  l.media = sector[0x15];
  l.sectors_per_fat = Word(sector + 0x16);
  l.sectors_per_track = Word(sector + 0x18);
  l.heads = Word(sector + 0x1A);
  uint8_t spc = l.sectors_per_cluster;
  // A power of two shares no bit with the number below it: 4 & 3 is 0, while 6 & 5 is 4 and is
  // refused.
  if (spc == 0 || (spc & (spc - 1)) != 0 || l.reserved_sectors == 0 || l.fats == 0 || l.fats > 2 ||
      l.root_entries == 0 || l.root_entries % kEntriesPerSector != 0 || l.sectors_per_fat == 0 ||
      l.media < 0xF0 || l.sectors_per_track == 0 || l.sectors_per_track > 63 || l.heads == 0 ||
      l.heads > 2) {
    return std::nullopt;
  }
  // Must come before the subtraction below, which would wrap around if the data area began past
  // the end of the volume.
  if (l.total_sectors <= l.first_data()) return std::nullopt;
  uint32_t clusters = (l.total_sectors - l.first_data()) / spc;
  // The table must hold an entry for every cluster and the two reserved ones.
  if (clusters == 0 || clusters > kMostClusters ||
      (clusters + 2) * 3 / 2 + 1 > uint32_t{l.sectors_per_fat} * kSectorBytes) {
    return std::nullopt;
  }
  l.clusters = static_cast<uint16_t>(clusters);
  return l;
}

// Two entries share three bytes. Entry 4 is the low 12 bits of the word at byte 6, entry 5 the
// high 12 bits of the word at byte 7. The caller must keep n small enough that `at + 1` lies
// inside the table.
uint16_t FatEntry(const std::vector<uint8_t>& fat, uint16_t n) {
  size_t at = n + n / 2u;
  uint16_t word = static_cast<uint16_t>(fat[at] | fat[at + 1] << 8);
  return (n & 1) ? static_cast<uint16_t>(word >> 4) : static_cast<uint16_t>(word & 0xFFF);
}

void SetFatEntry(std::vector<uint8_t>& fat, uint16_t n, uint16_t value) {
  size_t at = n + n / 2u;
  uint16_t word = static_cast<uint16_t>(fat[at] | fat[at + 1] << 8);
  // The four bits kept here belong to the neighbouring entry: the one before for an odd n, the one
  // after for an even n.
  word = (n & 1) ? static_cast<uint16_t>((word & 0x000F) | (value & 0xFFF) << 4)
                 : static_cast<uint16_t>((word & 0xF000) | (value & 0xFFF));
  fat[at] = static_cast<uint8_t>(word);
  fat[at + 1] = static_cast<uint8_t>(word >> 8);
}

DirectoryEntry DecodeEntry(const uint8_t* raw) {
  DirectoryEntry e;
  std::memcpy(e.name.data(), raw, e.name.size());
  if (static_cast<uint8_t>(e.name[0]) == 0x05) e.name[0] = static_cast<char>(kDeletedMark);
  e.attributes = raw[11];
  e.stamp.time = Word(raw + 22);
  e.stamp.date = Word(raw + 24);
  e.cluster = Word(raw + 26);
  e.size = Word(raw + 28) | uint32_t{Word(raw + 30)} << 16;
  return e;
}

void EncodeEntry(const DirectoryEntry& e, uint8_t* raw) {
  std::memcpy(raw, e.name.data(), e.name.size());
  // A name that starts with the deleted mark's character is stored as 05h.
  if (static_cast<uint8_t>(raw[0]) == kDeletedMark) raw[0] = 0x05;
  // Bytes 12 to 21 are not written, so they keep what the caller's buffer held.
  raw[11] = e.attributes;
  PutWord(raw + 22, e.stamp.time);
  PutWord(raw + 24, e.stamp.date);
  PutWord(raw + 26, e.cluster);
  PutWord(raw + 28, static_cast<uint16_t>(e.size));
  PutWord(raw + 30, static_cast<uint16_t>(e.size >> 16));
}

}  // namespace platform
