#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/dos/fat12_layout.h"

namespace platform {

class DisketteController;

// A diskette drive (A: or B:): DOS's FAT12 file system on the diskette in
// a drive of the diskette BIOS. Nothing of a diskette is kept between two
// calls except what open files hold, so a replaced diskette is read afresh
// and every change is on the diskette when the call returns. Both copies of
// the FAT are always written alike. Failures of the BIOS come back as the
// critical-error codes 19-31; an open file of a diskette that was taken
// out answers 34 (invalid disk change).
class DisketteDrive : public Drive {
 public:
  // `unit` is the BIOS drive (a phantom B: uses unit 0); `now` dates what
  // is written.
  DisketteDrive(DisketteController& bios, uint8_t unit, std::function<FileStamp()> now);
  ~DisketteDrive() override;

  bool removable() const override { return true; }
  DosStatus CheckReady() override;
  DosResult<std::shared_ptr<const DirectoryListing>> List(const DosPath& directory) override;
  DosResult<EntryDetails> Stat(const DosPath& path) override;
  DosResult<std::unique_ptr<OpenFile>> Open(const DosPath& path, OpenMode mode) override;
  DosResult<std::unique_ptr<OpenFile>> Create(const DosPath& path, uint8_t attributes) override;
  DosStatus Delete(const DosPath& path) override;
  DosStatus Rename(const DosPath& from, const DosPath& to) override;
  DosStatus SetAttributes(const DosPath& path, uint8_t attributes) override;
  DosStatus MakeDirectory(const DosPath& path) override;
  DosStatus RemoveDirectory(const DosPath& path) override;
  DosResult<DiskFree> FreeSpace() override;

  // The diskette as one call sees it: its layout and first FAT copy.
  struct Volume {
    Fat12Layout layout;
    std::vector<uint8_t> fat;
    uint64_t identity = 0;
    bool fat_changed = false;
  };
  // Where a directory entry lies: its sector and place in it.
  struct Slot {
    uint32_t sector = 0;
    uint32_t index = 0;
  };

 private:
  class File;
  struct Found;
  struct Located;

  DosResult<Volume> Mount();
  uint16_t ReadSectors(const Volume* volume, uint32_t sector, uint32_t count, uint8_t* buffer);
  uint16_t WriteSectors(const Volume& volume, uint32_t sector, uint32_t count,
                        const uint8_t* buffer);
  // Reads into `read_into` or writes `write_from`, a track at a time.
  uint16_t Sectors(const Volume* volume, uint32_t sector, uint32_t count, uint8_t* read_into,
                   const uint8_t* write_from);
  uint16_t WriteFat(Volume& volume);
  // The clusters of the chain that starts at `first` (none for 0), in order;
  // a chain that leaves the disk or comes back on itself fails.
  DosResult<std::vector<uint16_t>> ChainOf(const Volume& volume, uint16_t first);
  // The sectors of a directory (0: the root), in order.
  DosResult<std::vector<uint32_t>> DirectorySectors(const Volume& volume, uint16_t cluster);
  DosResult<Found> Find(Volume& volume, const DosPath& path);
  // Mounts the diskette and finds `path` on it.
  DosResult<Located> Lookup(const DosPath& path);
  DosResult<Slot> FreeSlot(Volume& volume, uint16_t directory);
  uint16_t ReadEntry(const Volume& volume, Slot slot, DirectoryEntry* entry);
  uint16_t WriteEntry(const Volume& volume, Slot slot, const DirectoryEntry& entry);
  uint16_t DeleteEntry(const Volume& volume, Slot slot);
  // Marks deleted the long-name parts that other systems put in front of the
  // entry at `slot` of `directory`, once they no longer name it.
  uint16_t DropLongName(const Volume& volume, uint16_t directory, Slot slot);
  // A free cluster, taken as the end of a chain; 0 when the disk is full.
  uint16_t Allocate(Volume& volume, uint16_t after);
  // Frees a whole chain, or nothing when it is damaged.
  uint16_t FreeChain(Volume& volume, uint16_t cluster);
  uint16_t ZeroCluster(const Volume& volume, uint16_t cluster);

  DisketteController& bios_;
  uint8_t unit_;
  std::function<FileStamp()> now_;
};

}  // namespace platform
