/*
 * Loads a whole FAT12 diskette into memory, lets callers change it there, and writes the changes
 * back on request. Read fills the sector image and a separate working copy of the first FAT; Fat
 * and SetFat use the working copy, while edits made through Sector must be marked with MarkSector
 * to be written. Flush copies a changed working FAT over the FAT sectors of the image, then writes
 * the marked sectors.
 */
#include "doscommands/fat_volume.h"

#include <cstring>

namespace korvane::dos_commands {

platform::DosResult<FatVolume> FatVolume::Read(const DisketteSectors& sectors) {
  FatVolume volume;
  volume.sectors_ = sectors;
  const platform::DiskImage::Look look = sectors.Look();
  if (look.medium == platform::Medium::kNone) {
    return platform::DosResult<FatVolume>::Fail(platform::kErrorDriveNotReady);
  }
  if (look.medium == platform::Medium::kBlank) {
    return platform::DosResult<FatVolume>::Fail(platform::kErrorUnknownMedia);
  }
  std::vector<uint8_t> boot(512);
  // The boot sector is read alone first, because the size of the whole image comes from its
  // layout.
  if (uint8_t status = sectors.Read(0, 1, boot.data()); status != 0) {
    return platform::DosResult<FatVolume>::Fail(DosErrorOfStatus(status));
  }
  const std::optional<platform::Fat12Layout> layout = platform::ParseBootSector(boot.data());
  if (!layout) return platform::DosResult<FatVolume>::Fail(platform::kErrorUnknownMedia);
  volume.layout_ = *layout;
  volume.bytes_.resize(size_t{layout->total_sectors} * 512);
  if (uint8_t status = sectors.Read(0, layout->total_sectors, volume.bytes_.data()); status != 0) {
    return platform::DosResult<FatVolume>::Fail(DosErrorOfStatus(status));
  }
  const size_t fat_bytes = size_t{layout->sectors_per_fat} * 512;
  const uint8_t* first = volume.Sector(layout->first_fat());
  volume.fat_.assign(first, first + fat_bytes);
  for (uint8_t copy = 1; copy < layout->fats; ++copy) {
    const uint8_t* other = volume.Sector(layout->first_fat() + copy * layout->sectors_per_fat);
    if (std::memcmp(first, other, fat_bytes) != 0) volume.fats_differ_ = true;
  }
  return {std::move(volume)};
}

void FatVolume::SetFat(uint16_t cluster, uint16_t value) {
  platform::SetFatEntry(fat_, cluster, value);
  fat_changed_ = true;
}

std::vector<uint32_t> FatVolume::DirectorySectors(uint16_t cluster) const {
  std::vector<uint32_t> sectors;
  if (cluster == 0) {
    for (uint32_t s = 0; s < layout_.root_sectors(); ++s)
      sectors.push_back(layout_.first_root() + s);
    return sectors;
  }
  std::set<uint16_t> seen;
  // A cluster seen before ends the walk, so a chain that loops back does not run forever.
  while (IsDataCluster(cluster) && seen.insert(cluster).second) {
    for (uint32_t s = 0; s < layout_.sectors_per_cluster; ++s) {
      sectors.push_back(layout_.SectorOf(cluster) + s);
    }
    cluster = Fat(cluster);
  }
  return sectors;
}

uint8_t FatVolume::Flush() {
  // Copies that differed when read are rewritten even without a SetFat, which makes them equal to
  // the first.
  if (fat_changed_ || fats_differ_) {
    for (uint8_t copy = 0; copy < layout_.fats; ++copy) {
      const uint32_t start = layout_.first_fat() + uint32_t{copy} * layout_.sectors_per_fat;
      std::memcpy(Sector(start), fat_.data(), fat_.size());
      for (uint32_t s = 0; s < layout_.sectors_per_fat; ++s) dirty_.insert(start + s);
    }
  }
  for (uint32_t sector : dirty_) {
    // On a failure dirty_ and the flags stay as they are, so a later Flush writes the whole set
    // again.
    if (uint8_t status = sectors_->Write(sector, 1, Sector(sector)); status != 0) return status;
  }
  dirty_.clear();
  fat_changed_ = fats_differ_ = false;
  return 0;
}

}  // namespace korvane::dos_commands
