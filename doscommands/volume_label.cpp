/*
 * Checks a typed label and writes it to a FAT volume in memory. SetVolumeLabel looks through the
 * root for the present label and a free entry, updates the boot sector, then deletes, rewrites or
 * adds the entry. Sectors it changes are passed to MarkSector.
 */
#include "doscommands/volume_label.h"

#include <cctype>
#include <cstring>

#include "platform/machine.h"

namespace korvane::dos_commands {

std::optional<std::string> CheckLabel(const std::string& typed) {
  // The cut to 11 comes before the check, so later characters are ignored. A label of spaces alone
  // gives an empty string, which is valid and differs from nullopt.
  std::string label = typed.substr(0, 11);
  while (!label.empty() && label.back() == ' ') label.pop_back();
  for (char& c : label) {
    // strchr also matches the terminating NUL, so a NUL in the label is refused too.
    if (std::strchr("*?/\\|.,;:+=<>[]()&^\"", c) != nullptr ||
        static_cast<unsigned char>(c) < ' ') {
      return std::nullopt;
    }
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return label;
}

bool SetVolumeLabel(FatVolume& volume, const std::string& label) {
  uint8_t* free_slot = nullptr;
  uint32_t free_sector = 0;
  uint8_t* existing = nullptr;
  uint32_t existing_sector = 0;
  for (uint32_t sector : volume.DirectorySectors(0)) {
    for (uint32_t i = 0; i < platform::kEntriesPerSector && existing == nullptr; ++i) {
      uint8_t* raw = volume.Sector(sector) + i * platform::kEntryBytes;
      const bool unused = raw[0] == 0 || raw[0] == platform::kDeletedMark;
      if (unused) {
        if (free_slot == nullptr) {
          free_slot = raw;
          free_sector = sector;
        }
        continue;
      }
      const uint8_t attributes = raw[11];
      // Long-name entries have the volume bit set as well, so they must be ruled out first.
      if (attributes != platform::kLongNameAttributes &&
          (attributes & platform::kAttributeVolume)) {
        existing = raw;
        existing_sector = sector;
      }
    }
  }
  char padded[11];
  std::memset(padded, ' ', sizeof padded);
  std::memcpy(padded, label.data(), std::min<size_t>(label.size(), sizeof padded));
  uint8_t* boot = volume.Sector(0);
  if (boot[0x26] == 0x29) {
    std::memcpy(boot + 0x2B, label.empty() ? "NO NAME    " : padded, 11);
    volume.MarkSector(0);
  }
  if (label.empty()) {
    if (existing != nullptr) {
      // Marking the first byte is enough to delete an entry; with no label present there is
      // nothing to do.
      existing[0] = platform::kDeletedMark;
      volume.MarkSector(existing_sector);
    }
    return true;
  }
  uint8_t* raw = existing;
  uint32_t sector = existing_sector;
  if (raw == nullptr) {
    if (free_slot == nullptr) return false;
    raw = free_slot;
    sector = free_sector;
    std::memset(raw, 0, platform::kEntryBytes);
  }
  platform::Dos& dos = platform::TheMachine().dos();
  const platform::DosDate date = dos.GetDate();
  const platform::DosTime time = dos.GetTime();
  platform::DirectoryEntry entry;
  std::memcpy(entry.name.data(), padded, 11);
  entry.attributes = platform::kAttributeVolume;
  // Years count from 1980 and seconds in twos: 15 June 1995 gives 15 << 9 | 6 << 5 | 15 = 7887,
  // and 13:45:30 gives 13 << 11 | 45 << 5 | 15 = 28079.
  entry.stamp.date = static_cast<uint16_t>((date.year - 1980) << 9 | date.month << 5 | date.day);
  entry.stamp.time = static_cast<uint16_t>(time.hour << 11 | time.minute << 5 | time.second / 2);
  platform::EncodeEntry(entry, raw);
  volume.MarkSector(sector);
  return true;
}

}  // namespace korvane::dos_commands
