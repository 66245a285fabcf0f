#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "doscommands/diskette_sectors.h"
#include "platform/dos/fat12_layout.h"

namespace korvane::dos_commands {

// A whole FAT12 diskette read into memory, for the commands that look at
// and mend its FAT and directories themselves (CHKDSK, LABEL). Changes are
// made in memory and marked; Flush writes back the marked sectors and both
// FAT copies from the first.
class FatVolume {
 public:
  FatVolume() = default;
  // Reads the diskette of `sectors`; the DOS error code when it cannot be
  // read or is no FAT12 disk (kErrorUnknownMedia).
  static platform::DosResult<FatVolume> Read(const DisketteSectors& sectors);

  const platform::Fat12Layout& layout() const { return layout_; }
  uint8_t* Sector(uint32_t sector) { return bytes_.data() + size_t{sector} * 512; }
  void MarkSector(uint32_t sector) { dirty_.insert(sector); }
  // True when the FAT copies are not alike (the first is used).
  bool fats_differ() const { return fats_differ_; }

  uint16_t Fat(uint16_t cluster) const { return platform::FatEntry(fat_, cluster); }
  void SetFat(uint16_t cluster, uint16_t value);
  bool IsDataCluster(uint16_t cluster) const {
    return cluster >= 2 && cluster < layout_.clusters + 2u;
  }
  // The sectors of a directory: the root's, or those of the chain from
  // `cluster` as far as it holds valid clusters.
  std::vector<uint32_t> DirectorySectors(uint16_t cluster) const;

  // Writes what changed; 0 or the BIOS status of the failure.
  uint8_t Flush();

 private:
  std::optional<DisketteSectors> sectors_;
  platform::Fat12Layout layout_;
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> fat_;
  std::set<uint32_t> dirty_;
  bool fat_changed_ = false;
  bool fats_differ_ = false;
};

}  // namespace korvane::dos_commands
