/*
 * Carries out DOS file and directory calls on a FAT12 diskette by way of BIOS sector transfers. A
 * path operation mounts afresh: Mount reads the boot sector and the first FAT into a Volume, and
 * Find walks the path to a directory slot. Cluster chains are changed in the Volume's FAT and
 * reach the disk only through WriteFat, while directory entries are changed on the disk a sector
 * at a time. An open File keeps its own entry, position and diskette identity, and checks that
 * identity before it transfers data or writes its entry.
 */
#include "platform/dos/diskette_drive.h"

#include <algorithm>
#include <cstring>

#include "platform/bios/diskette_controller.h"

namespace platform {
namespace {

// The critical-error code of a BIOS status, as DOS's diskette driver
// reports it.
uint16_t CodeOfStatus(uint8_t status) {
  // Sector-not-found keeps a code of its own, which Mount turns into a general failure when even
  // the boot sector is missing.
  switch (status) {
    case kDisketteTimeOut:
      return kErrorDriveNotReady;
    case kDisketteWriteProtected:
      return kErrorWriteProtect;
    case kDisketteSectorNotFound:
      return kErrorSectorNotFound;
    case kDisketteBadCrc:
      return kErrorCrc;
    default:
      return kErrorGeneralFailure;
  }
}

// Given by File::Same when the drive holds another diskette than the one the handle was opened on.
constexpr uint16_t kInvalidDiskChange = 34;

// The blank-padded form that directory entries use, so the result can be compared with a decoded
// name as a whole.
FcbName DotName(int dots) {
  FcbName name;
  name.fill(' ');
  name[0] = '.';
  if (dots == 2) name[1] = '.';
  return name;
}

// Testing the first byte covers both "." and "..", as an ordinary DOS name does not begin with a
// dot.
bool IsDotEntry(const DirectoryEntry& e) {
  return e.name[0] == '.';
}

// A listing whose details are those of the moment it was made.
class DisketteListing : public DirectoryListing {
 public:
  // Both vectors grow together, so that an index into the names is also the index of the details.
  void Add(const DirectoryEntry& e) {
    names_.push_back({e.name, e.attributes});
    details_.push_back({e.attributes, e.size, e.stamp});
  }
  // The index must be below the number of entries added; it is not checked.
  std::optional<EntryDetails> Details(size_t index) const override { return details_[index]; }

 private:
  std::vector<EntryDetails> details_;
};

}  // namespace

// What a path names on a diskette: the directory holding its last name (0 for
// the root) and, when the name is there, its entry and slot. The root
// itself has no slot and `root` set.
struct DisketteDrive::Found {
  bool root = false;
  // Also set when the last name is missing, so that a caller can create the name there.
  uint16_t directory = 0;
  std::optional<Slot> slot;
  // Holds data from the disk only when `slot` is set.
  DirectoryEntry entry;
};

// A mounted diskette and what a path names on it.
struct DisketteDrive::Located {
  // The slot and cluster numbers in `found` make sense only with this volume's layout and FAT, so
  // the two travel together.
  Volume volume;
  Found found;
};

// An open file: its entry as this handle last wrote it, and the diskette it
// was opened on.
class DisketteDrive::File : public OpenFile {
 public:
  File(DisketteDrive& drive, Slot slot, const DirectoryEntry& entry, uint64_t identity,
       OpenMode mode)
      : drive_(drive), slot_(slot), entry_(entry), identity_(identity), mode_(mode) {}

  DosResult<uint16_t> Read(void* buffer, uint16_t count) override;
  DosResult<uint16_t> Write(const void* buffer, uint16_t count) override;
  DosResult<uint32_t> Seek(int32_t offset, uint8_t origin) override;
  DosResult<FileStamp> GetTime() override { return {entry_.stamp}; }
  DosStatus SetTime(FileStamp stamp) override;

 private:
  // The diskette, when it is still the one the file was opened on.
  DosResult<Volume> Same();
  // Reads or writes the bytes [from, from + count) of the clusters `chain`.
  uint16_t Transfer(const Volume& volume, const std::vector<uint16_t>& chain, uint32_t from,
                    uint32_t count, uint8_t* read_into, const uint8_t* write_from);

  // Not owned: the drive must outlive its open files.
  DisketteDrive& drive_;
  // Where Write and SetTime store the entry again.
  Slot slot_;
  DirectoryEntry entry_;
  uint64_t identity_;
  OpenMode mode_;
  // May lie past the end of the file after a Seek. Read then returns 0 bytes, and Write extends
  // the chain up to it first.
  uint32_t position_ = 0;
};

DisketteDrive::DisketteDrive(DisketteController& bios, uint8_t unit, std::function<FileStamp()> now)
    : bios_(bios), unit_(unit), now_(std::move(now)) {}

DisketteDrive::~DisketteDrive() = default;

uint16_t DisketteDrive::ReadSectors(const Volume* volume, uint32_t sector, uint32_t count,
                                    uint8_t* buffer) {
  return Sectors(volume, sector, count, buffer, nullptr);
}

uint16_t DisketteDrive::WriteSectors(const Volume& volume, uint32_t sector, uint32_t count,
                                     const uint8_t* buffer) {
  return Sectors(&volume, sector, count, nullptr, buffer);
}

// Splits the sectors at track ends, so that one BIOS call stays on one track and head. The buffer
// that is not null picks the direction. With 9 sectors per track and 2 heads, 5 sectors from
// sector 16 become 2 on cylinder 0, head 1, from its sector 8, and 3 on cylinder 1, head 0, from
// its sector 1.
uint16_t DisketteDrive::Sectors(const Volume* volume, uint32_t sector, uint32_t count,
                                uint8_t* read_into, const uint8_t* write_from) {
  // Before the layout is known only the boot sector, the first of track 0, is read.
  uint32_t per_track = volume ? volume->layout.sectors_per_track : 1;
  uint32_t heads = volume ? volume->layout.heads : 1;
  while (count > 0) {
    uint32_t in_track = sector % per_track;
    uint32_t n = std::min(count, per_track - in_track);
    uint32_t track = sector / per_track;
    // A sector that a parameter block places past the last cylinder the
    // BIOS can name is not on the diskette.
    if (track / heads > 0xFF) return kErrorSectorNotFound;
    TrackAddress address{unit_, static_cast<uint8_t>(track / heads),
                         static_cast<uint8_t>(track % heads)};
    // The BIOS numbers the sectors of a track from 1, while `in_track` counts from 0.
    auto first = static_cast<uint8_t>(in_track + 1);
    // The count the BIOS reports is not used: an error fails the whole request, although earlier
    // tracks of a write may already be on the disk.
    uint8_t done = 0;
    uint8_t status = read_into
                         ? bios_.Read(address, first, static_cast<uint8_t>(n), read_into, &done)
                         : bios_.Write(address, first, static_cast<uint8_t>(n), write_from, &done);
    if (status != kDisketteOk) return CodeOfStatus(status);
    sector += n;
    count -= n;
    if (read_into) {
      read_into += n * kSectorBytes;
    } else {
      write_from += n * kSectorBytes;
    }
  }
  return kErrorNone;
}

// Reads the disk anew on each call, so a changed diskette is noticed at the next operation. Only
// the first FAT is read; the other copies are written by WriteFat but not consulted.
DosResult<DisketteDrive::Volume> DisketteDrive::Mount() {
  DiskImage::Look look = bios_.Probe(unit_);
  if (look.medium == Medium::kNone) return DosResult<Volume>::Fail(kErrorDriveNotReady);
  // A diskette that was never formatted has no sector to read.
  if (look.medium == Medium::kBlank) return DosResult<Volume>::Fail(kErrorGeneralFailure);
  uint8_t boot[kSectorBytes];
  uint16_t error = ReadSectors(nullptr, 0, 1, boot);
  // A medium whose very first sector cannot be found is reported like one that was never
  // formatted.
  if (error == kErrorSectorNotFound) error = kErrorGeneralFailure;
  if (error != kErrorNone) return DosResult<Volume>::Fail(error);
  std::optional<Fat12Layout> layout = ParseBootSector(boot);
  if (!layout) return DosResult<Volume>::Fail(kErrorUnknownMedia);
  Volume volume;
  volume.layout = *layout;
  // File::Same compares this to tell the diskette from another one.
  volume.identity = look.identity;
  volume.fat.resize(size_t{layout->sectors_per_fat} * kSectorBytes);
  // The layout must already be in `volume` here, as Sectors needs it to turn sector numbers into
  // tracks and heads.
  error = ReadSectors(&volume, layout->first_fat(), layout->sectors_per_fat, volume.fat.data());
  if (error != kErrorNone) return DosResult<Volume>::Fail(error);
  return {std::move(volume)};
}

// Stores the one FAT in memory in each copy on the disk. The flag is cleared only after the last
// copy; an error stops the loop, and the copies not yet reached keep their old content.
uint16_t DisketteDrive::WriteFat(Volume& volume) {
  if (!volume.fat_changed) return kErrorNone;
  for (uint8_t copy = 0; copy < volume.layout.fats; ++copy) {
    uint32_t first = volume.layout.first_fat() + uint32_t{copy} * volume.layout.sectors_per_fat;
    uint16_t error = WriteSectors(volume, first, volume.layout.sectors_per_fat, volume.fat.data());
    if (error != kErrorNone) return error;
  }
  volume.fat_changed = false;
  return kErrorNone;
}

// Lists the clusters of a chain in order and checks each link. A `first` of 0 means a file without
// data and gives an empty chain, but a link to 0 further on is an error. The chain 2, 3, end gives
// {2, 3}; the chain 2, 3, 2 fails at the second 2 instead of looping.
DosResult<std::vector<uint16_t>> DisketteDrive::ChainOf(const Volume& volume, uint16_t first) {
  using Result = DosResult<std::vector<uint16_t>>;
  std::vector<uint16_t> chain;
  if (first == 0) return {chain};
  // Cluster numbers start at 2: 354 clusters have the numbers 2 to 355, so `end` is 356.
  const uint32_t end = volume.layout.clusters + 2u;
  std::vector<bool> seen(end, false);
  for (uint16_t c = first;; c = FatEntry(volume.fat, c)) {
    // A free, reserved or bad cluster, one beyond the disk, or one the chain
    // already holds: DOS finds no sector there.
    if (c < 2 || c >= end || seen[c]) return Result::Fail(kErrorSectorNotFound);
    seen[c] = true;
    chain.push_back(c);
    // The cluster is added before its own FAT entry is tested, so the last cluster is part of the
    // result and an end mark does not reach the range check above.
    if (IsEndOfChain(FatEntry(volume.fat, c))) return {chain};
  }
}

// The sectors of a directory in reading order. Cluster 0 stands for the root, which lies in a
// fixed area outside the clusters and so has no chain to follow.
DosResult<std::vector<uint32_t>> DisketteDrive::DirectorySectors(const Volume& volume,
                                                                 uint16_t cluster) {
  using Result = DosResult<std::vector<uint32_t>>;
  const Fat12Layout& l = volume.layout;
  std::vector<uint32_t> sectors;
  if (cluster == 0) {
    for (uint32_t s = 0; s < l.root_sectors(); ++s) sectors.push_back(l.first_root() + s);
    return {sectors};
  }
  auto chain = ChainOf(volume, cluster);
  if (!chain.ok()) return Result::Fail(chain.error);
  for (uint16_t c : chain.value) {
    for (uint32_t s = 0; s < l.sectors_per_cluster; ++s) sectors.push_back(l.SectorOf(c) + s);
  }
  return {sectors};
}

// `entry` is left as it was when the read fails.
uint16_t DisketteDrive::ReadEntry(const Volume& volume, Slot slot, DirectoryEntry* entry) {
  uint8_t sector[kSectorBytes];
  uint16_t error = ReadSectors(&volume, slot.sector, 1, sector);
  if (error == kErrorNone) *entry = DecodeEntry(sector + slot.index * kEntryBytes);
  return error;
}

// The sector is read first because it also holds other entries, which must go back unchanged.
uint16_t DisketteDrive::WriteEntry(const Volume& volume, Slot slot, const DirectoryEntry& entry) {
  uint8_t sector[kSectorBytes];
  uint16_t error = ReadSectors(&volume, slot.sector, 1, sector);
  if (error != kErrorNone) return error;
  uint8_t* raw = sector + slot.index * kEntryBytes;
  // A free slot is cleared so that nothing of its former entry survives. In a live entry, whatever
  // EncodeEntry does not set stays as it is.
  if (raw[0] == 0x00 || raw[0] == kDeletedMark) std::memset(raw, 0, kEntryBytes);
  EncodeEntry(entry, raw);
  return WriteSectors(volume, slot.sector, 1, sector);
}

// Changes only the mark in the first byte. The clusters are left alone, which Rename depends on:
// after a move they belong to the new entry. Delete and RemoveDirectory free them through
// FreeChain.
uint16_t DisketteDrive::DeleteEntry(const Volume& volume, Slot slot) {
  uint8_t sector[kSectorBytes];
  uint16_t error = ReadSectors(&volume, slot.sector, 1, sector);
  if (error != kErrorNone) return error;
  sector[slot.index * kEntryBytes] = kDeletedMark;
  return WriteSectors(volume, slot.sector, 1, sector);
}

// Marks the long-name parts just before `slot` as deleted. They belong to an entry by position, so
// parts left in place would stand before whatever uses the slot next. The walk goes backwards and
// ends at another kind of entry, a free slot or the start of the directory.
uint16_t DisketteDrive::DropLongName(const Volume& volume, uint16_t directory, Slot slot) {
  auto sectors = DirectorySectors(volume, directory);
  if (!sectors.ok()) return sectors.error;
  const std::vector<uint32_t>& list = sectors.value;
  auto at = std::find(list.begin(), list.end(), slot.sector);
  if (at == list.end()) return kErrorNone;
  uint8_t buffer[kSectorBytes];
  // Entries before the slot, newest sector first, while they are parts of a
  // long name.
  for (auto s = at;; --s) {
    uint16_t error = ReadSectors(&volume, *s, 1, buffer);
    if (error != kErrorNone) return error;
    // In the slot's own sector the scan starts just before the slot, in earlier sectors at the
    // last entry. With slot index 0 the inner loop does not run, `more` stays true and the walk
    // goes on in the sector before.
    uint32_t index = s == at ? slot.index : kEntriesPerSector;
    bool changed = false;
    bool more = true;
    while (index > 0 && more) {
      uint8_t* raw = buffer + --index * kEntryBytes;
      more = raw[11] == kLongNameAttributes && raw[0] != kDeletedMark && raw[0] != 0x00;
      if (more) {
        raw[0] = kDeletedMark;
        changed = true;
      }
    }
    if (changed) error = WriteSectors(volume, *s, 1, buffer);
    // The test for the first sector must come before the loop's --s, which would otherwise step in
    // front of the list.
    if (error != kErrorNone || !more || s == list.begin()) return error;
  }
}

// Walks the path name by name from the root. A missing last name is a success without a slot, so
// callers can report a missing file themselves or create it; a missing directory on the way fails
// here as path not found.
DosResult<DisketteDrive::Found> DisketteDrive::Find(Volume& volume, const DosPath& path) {
  Found found;
  if (path.empty()) {
    found.root = true;
    return {found};
  }
  for (size_t i = 0; i < path.size(); ++i) {
    bool last = i + 1 == path.size();
    auto sectors = DirectorySectors(volume, found.directory);
    if (!sectors.ok()) return DosResult<Found>::Fail(sectors.error);
    std::optional<Slot> slot;
    DirectoryEntry entry;
    uint8_t buffer[kSectorBytes];
    for (size_t s = 0; s < sectors.value.size() && !slot; ++s) {
      uint16_t error = ReadSectors(&volume, sectors.value[s], 1, buffer);
      if (error != kErrorNone) return DosResult<Found>::Fail(error);
      bool end = false;
      for (uint32_t e = 0; e < kEntriesPerSector; ++e) {
        const uint8_t* raw = buffer + e * kEntryBytes;
        // A first byte of 0 ends the used part of the directory, so neither the rest of this
        // sector nor later sectors are searched.
        if (raw[0] == 0x00) {
          end = true;
          break;
        }
        // Long-name parts carry the volume bit too, so this one test skips them along with the
        // disk label.
        if (raw[0] == kDeletedMark || (raw[11] & kAttributeVolume)) continue;
        DirectoryEntry candidate = DecodeEntry(raw);
        if (candidate.name == path[i]) {
          slot = Slot{sectors.value[s], e};
          entry = candidate;
          break;
        }
      }
      if (end) break;
    }
    if (last) {
      found.slot = slot;
      found.entry = entry;
      return {found};
    }
    // A path is not followed through "." or "..", so such steps must be resolved before the call.
    if (!slot || !(entry.attributes & kAttributeDirectory) || IsDotEntry(entry)) {
      return DosResult<Found>::Fail(kErrorPathNotFound);
    }
    found.directory = entry.cluster;
  }
  return {found};
}

// Takes the lowest free cluster, marks it as the end of a chain and links it behind `after` unless
// that is 0. `after` must be the last cluster of its chain, or whatever followed it is cut off. A
// result of 0, which is no cluster number, means that the disk is full. Only the FAT in memory
// changes, so the caller has to follow with WriteFat.
uint16_t DisketteDrive::Allocate(Volume& volume, uint16_t after) {
  for (uint16_t c = 2; c < volume.layout.clusters + 2u; ++c) {
    if (FatEntry(volume.fat, c) != kFreeCluster) continue;
    SetFatEntry(volume.fat, c, kEndOfChain);
    if (after != 0) SetFatEntry(volume.fat, after, c);
    volume.fat_changed = true;
    return c;
  }
  return 0;
}

// The chain is checked to its end before the first cluster is freed, so a broken one fails with
// the FAT unchanged. Cluster 0, an empty file, frees nothing.
uint16_t DisketteDrive::FreeChain(Volume& volume, uint16_t cluster) {
  auto chain = ChainOf(volume, cluster);
  if (!chain.ok()) return chain.error;
  for (uint16_t c : chain.value) SetFatEntry(volume.fat, c, kFreeCluster);
  if (!chain.value.empty()) volume.fat_changed = true;
  return kErrorNone;
}

// Used for clusters added to a directory: zeros read as unused entries, while old file data would
// read as names.
uint16_t DisketteDrive::ZeroCluster(const Volume& volume, uint16_t cluster) {
  std::vector<uint8_t> zeros(volume.layout.cluster_bytes(), 0);
  return WriteSectors(volume, volume.layout.SectorOf(cluster), volume.layout.sectors_per_cluster,
                      zeros.data());
}

// Gives the first unused or deleted slot. When the directory has to grow, the new link exists only
// in memory, so the caller must call WriteFat, or the slot cannot be reached from the disk.
DosResult<DisketteDrive::Slot> DisketteDrive::FreeSlot(Volume& volume, uint16_t directory) {
  auto sectors = DirectorySectors(volume, directory);
  if (!sectors.ok()) return DosResult<Slot>::Fail(sectors.error);
  uint8_t buffer[kSectorBytes];
  for (uint32_t sector : sectors.value) {
    uint16_t error = ReadSectors(&volume, sector, 1, buffer);
    if (error != kErrorNone) return DosResult<Slot>::Fail(error);
    for (uint32_t e = 0; e < kEntriesPerSector; ++e) {
      uint8_t first = buffer[e * kEntryBytes];
      if (first == 0x00 || first == kDeletedMark) return {Slot{sector, e}};
    }
  }
  // The root has a fixed size; a subdirectory grows by a cleared cluster.
  if (directory == 0) return DosResult<Slot>::Fail(kErrorAccessDenied);
  // The directory's sectors end with its last cluster's.
  const Fat12Layout& l = volume.layout;
  // Turns the last sector back into its cluster number. With the data area starting at sector 12
  // and 2 sectors per cluster, sector 17 gives (17 - 12) / 2 + 2 = 4.
  auto last =
      static_cast<uint16_t>((sectors.value.back() - l.first_data()) / l.sectors_per_cluster + 2);
  uint16_t added = Allocate(volume, last);
  if (added == 0) return DosResult<Slot>::Fail(kErrorAccessDenied);
  // The cluster is cleared before WriteFat links it on the disk, so a failure here leaves the
  // stored directory as it was.
  uint16_t error = ZeroCluster(volume, added);
  if (error != kErrorNone) return DosResult<Slot>::Fail(error);
  return {Slot{volume.layout.SectorOf(added), 0}};
}

// Mounts and finds in one step for calls with a single path. Rename mounts by itself, so that both
// of its paths are looked up in the same FAT.
DosResult<DisketteDrive::Located> DisketteDrive::Lookup(const DosPath& path) {
  auto volume = Mount();
  if (!volume.ok()) return DosResult<Located>::Fail(volume.error);
  auto found = Find(volume.value, path);
  if (!found.ok()) return DosResult<Located>::Fail(found.error);
  return {Located{std::move(volume.value), found.value}};
}

// A whole mount is the test, so an unformatted or unknown diskette gives its own error here too.
DosStatus DisketteDrive::CheckReady() {
  return {Mount().error};
}

DosResult<std::shared_ptr<const DirectoryListing>> DisketteDrive::List(const DosPath& directory) {
  using Result = DosResult<std::shared_ptr<const DirectoryListing>>;
  auto volume = Mount();
  if (!volume.ok()) return Result::Fail(volume.error);
  auto found = Find(volume.value, directory);
  if (!found.ok()) return Result::Fail(found.error);
  uint16_t cluster = 0;
  if (!found.value.root) {
    // The root has neither slot nor entry, so it passes around this check and keeps cluster 0.
    if (!found.value.slot || !(found.value.entry.attributes & kAttributeDirectory)) {
      return Result::Fail(kErrorPathNotFound);
    }
    cluster = found.value.entry.cluster;
  }
  auto listing = std::make_shared<DisketteListing>();
  auto sectors = DirectorySectors(volume.value, cluster);
  if (!sectors.ok()) return Result::Fail(sectors.error);
  uint8_t buffer[kSectorBytes];
  for (uint32_t sector : sectors.value) {
    uint16_t error = ReadSectors(&volume.value, sector, 1, buffer);
    if (error != kErrorNone) return Result::Fail(error);
    for (uint32_t e = 0; e < kEntriesPerSector; ++e) {
      const uint8_t* raw = buffer + e * kEntryBytes;
      if (raw[0] == 0x00) return {listing};
      // Compares the whole attribute byte, unlike Find, so a volume label stays in the listing.
      if (raw[0] == kDeletedMark || raw[11] == kLongNameAttributes) continue;
      DirectoryEntry entry = DecodeEntry(raw);
      if (!IsDotEntry(entry)) listing->Add(entry);
    }
  }
  return {listing};
}

DosResult<EntryDetails> DisketteDrive::Stat(const DosPath& path) {
  auto located = Lookup(path);
  if (!located.ok()) return DosResult<EntryDetails>::Fail(located.error);
  const Found& f = located.value.found;
  // The root has no entry on the disk, so its details are made up here.
  if (f.root) return {EntryDetails{kAttributeDirectory, 0, {}}};
  if (!f.slot) return DosResult<EntryDetails>::Fail(kErrorFileNotFound);
  const DirectoryEntry& e = f.entry;
  return {EntryDetails{e.attributes, e.size, e.stamp}};
}

DosResult<std::unique_ptr<OpenFile>> DisketteDrive::Open(const DosPath& path, OpenMode mode) {
  using Result = DosResult<std::unique_ptr<OpenFile>>;
  if (path.empty()) return Result::Fail(kErrorAccessDenied);
  auto located = Lookup(path);
  if (!located.ok()) return Result::Fail(located.error);
  const Found& f = located.value.found;
  if (!f.slot) return Result::Fail(kErrorFileNotFound);
  const DirectoryEntry& e = f.entry;
  if ((e.attributes & kAttributeDirectory) ||
      (mode != OpenMode::kRead && (e.attributes & kAttributeReadOnly))) {
    return Result::Fail(kErrorAccessDenied);
  }
  // The handle gets its own copy of the entry. The volume read here is dropped, and later
  // transfers mount again and compare the identity.
  return {std::make_unique<File>(*this, *f.slot, e, located.value.volume.identity, mode)};
}

// Makes a new file or empties an existing one, and opens it for reading and writing. The read-only
// attribute takes effect at the next Open: the handle returned here can still write.
DosResult<std::unique_ptr<OpenFile>> DisketteDrive::Create(const DosPath& path,
                                                           uint8_t attributes) {
  using Result = DosResult<std::unique_ptr<OpenFile>>;
  if (path.empty() || (attributes & (kAttributeDirectory | kAttributeVolume))) {
    return Result::Fail(kErrorAccessDenied);
  }
  auto located = Lookup(path);
  if (!located.ok()) return Result::Fail(located.error);
  Volume& v = located.value.volume;
  const Found& f = located.value.found;
  DirectoryEntry entry;
  Slot slot;
  if (f.slot) {
    entry = f.entry;
    if (entry.attributes & (kAttributeDirectory | kAttributeReadOnly)) {
      return Result::Fail(kErrorAccessDenied);
    }
    // An existing file is emptied in place: its clusters are freed in memory, while its slot and
    // name stay.
    uint16_t error = FreeChain(v, entry.cluster);
    if (error != kErrorNone) return Result::Fail(error);
    slot = *f.slot;
  } else {
    auto free = FreeSlot(v, f.directory);
    if (!free.ok()) return Result::Fail(free.error);
    slot = free.value;
    entry.name = path.back();
  }
  entry.attributes = static_cast<uint8_t>(
      kAttributeArchive |
      (attributes & (kAttributeReadOnly | kAttributeHidden | kAttributeSystem)));
  // An empty file has no cluster; File::Write fills in the first one when it needs it.
  entry.cluster = 0;
  entry.size = 0;
  entry.stamp = now_();
  // Besides freed clusters this stores the link of a directory that FreeSlot has made longer, so
  // that the sector of the new entry can be reached.
  uint16_t error = WriteFat(v);
  if (error == kErrorNone) error = WriteEntry(v, slot, entry);
  if (error != kErrorNone) return Result::Fail(error);
  return {std::make_unique<File>(*this, slot, entry, v.identity, OpenMode::kReadWrite)};
}

DosStatus DisketteDrive::Delete(const DosPath& path) {
  if (path.empty()) return {kErrorAccessDenied};
  auto located = Lookup(path);
  if (!located.ok()) return {located.error};
  Volume& v = located.value.volume;
  Found& f = located.value.found;
  if (!f.slot) return {kErrorFileNotFound};
  const DirectoryEntry& e = f.entry;
  if (e.attributes & (kAttributeDirectory | kAttributeReadOnly)) return {kErrorAccessDenied};
  // This works in memory, so a broken chain stops the deletion before the disk is changed.
  uint16_t error = FreeChain(v, e.cluster);
  if (error == kErrorNone) error = DropLongName(v, f.directory, *f.slot);
  if (error == kErrorNone) error = DeleteEntry(v, *f.slot);
  // The FAT goes last: when an earlier step fails, the clusters are still marked as used on the
  // disk, and an entry that is still there does not point to free ones.
  if (error == kErrorNone) error = WriteFat(v);
  return {error};
}

// Within one directory the entry is rewritten in its slot. Between directories a new entry with
// the same first cluster is written and the old one deleted, so the data itself does not move.
DosStatus DisketteDrive::Rename(const DosPath& from, const DosPath& to) {
  if (from.empty() || to.empty()) return {kErrorAccessDenied};
  auto volume = Mount();
  if (!volume.ok()) return {volume.error};
  Volume& v = volume.value;
  auto source = Find(v, from);
  if (!source.ok()) return {source.error};
  if (!source.value.slot) return {kErrorFileNotFound};
  auto target = Find(v, to);
  if (!target.ok()) return {target.error};
  // This also refuses a rename to the same name, where the target found is the source itself.
  if (target.value.slot) return {kErrorAccessDenied};
  DirectoryEntry entry = source.value.entry;
  bool directory = (entry.attributes & kAttributeDirectory) != 0;
  // A directory cannot move into itself.
  if (directory && to.size() > from.size() && std::equal(from.begin(), from.end(), to.begin())) {
    return {kErrorAccessDenied};
  }
  entry.name = to.back();
  // A directory that moves has its ".." changed, in its first cluster.
  if (directory && source.value.directory != target.value.directory) {
    // Checked before anything is written, so a bad chain fails with both directories untouched.
    // The step for ".." below also needs a real first cluster.
    auto chain = ChainOf(v, entry.cluster);
    if (!chain.ok() || chain.value.empty()) return {kErrorSectorNotFound};
  }
  // A long name of other systems does not name the renamed entry.
  uint16_t dropped = DropLongName(v, source.value.directory, *source.value.slot);
  if (dropped != kErrorNone) return {dropped};
  if (source.value.directory == target.value.directory) {
    return {WriteEntry(v, *source.value.slot, entry)};
  }
  auto slot = FreeSlot(v, target.value.directory);
  if (!slot.ok()) return {slot.error};
  // The new entry is on the disk before the old one is deleted: a failure in between leaves two
  // names for the same clusters rather than none.
  uint16_t error = WriteFat(v);
  if (error == kErrorNone) error = WriteEntry(v, slot.value, entry);
  if (error == kErrorNone) error = DeleteEntry(v, *source.value.slot);
  if (error == kErrorNone && directory) {
    // The moved directory's ".." names its new parent.
    DirectoryEntry parent;
    // In a directory "." is entry 0 and ".." entry 1 of the first sector, as MakeDirectory writes
    // them.
    Slot dots{v.layout.SectorOf(entry.cluster), 1};
    error = ReadEntry(v, dots, &parent);
    // A directory whose second entry is something else is left as it is.
    if (error == kErrorNone && parent.name == DotName(2)) {
      // This is 0 when the new parent is the root, the same value that MakeDirectory stores.
      parent.cluster = target.value.directory;
      error = WriteEntry(v, dots, parent);
    }
  }
  return {error};
}

DosStatus DisketteDrive::SetAttributes(const DosPath& path, uint8_t attributes) {
  if (attributes & (kAttributeVolume | kAttributeDirectory)) return {kErrorAccessDenied};
  if (path.empty()) return {kErrorPathNotFound};
  auto located = Lookup(path);
  if (!located.ok()) return {located.error};
  Volume& v = located.value.volume;
  Found& f = located.value.found;
  if (!f.slot) return {kErrorFileNotFound};
  DirectoryEntry entry = f.entry;
  // The directory bit comes from the entry alone, as a caller may not pass it. Without it the
  // directory would turn into a plain file on the disk.
  entry.attributes = static_cast<uint8_t>((entry.attributes & kAttributeDirectory) | attributes);
  return {WriteEntry(v, *f.slot, entry)};
}

// Builds the new directory's first cluster in memory, with "." and ".." at its start, and enters
// its name in the parent last.
DosStatus DisketteDrive::MakeDirectory(const DosPath& path) {
  if (path.empty()) return {kErrorAccessDenied};
  auto located = Lookup(path);
  if (!located.ok()) return {located.error};
  Volume& v = located.value.volume;
  Found& f = located.value.found;
  if (f.slot) return {kErrorAccessDenied};
  auto slot = FreeSlot(v, f.directory);
  if (!slot.ok()) return {slot.error};
  // FreeSlot may have taken a cluster for the parent just before. Both are marked in the same FAT
  // in memory, so they cannot be the same cluster, and one WriteFat stores them both.
  uint16_t cluster = Allocate(v, 0);
  if (cluster == 0) return {kErrorAccessDenied};
  FileStamp stamp = now_();
  // The zeros behind the two dot entries mark the end of the used entries.
  std::vector<uint8_t> first(v.layout.cluster_bytes(), 0);
  DirectoryEntry dot{DotName(1), kAttributeDirectory, stamp, cluster, 0};
  // For a directory in the root `f.directory` is 0, so ".." then holds cluster 0.
  DirectoryEntry dotdot{DotName(2), kAttributeDirectory, stamp, f.directory, 0};
  EncodeEntry(dot, first.data());
  EncodeEntry(dotdot, first.data() + kEntryBytes);
  // Contents, FAT and then the entry: an error in the first two steps leaves no name that points
  // to an unfinished directory.
  uint16_t error =
      WriteSectors(v, v.layout.SectorOf(cluster), v.layout.sectors_per_cluster, first.data());
  if (error == kErrorNone) error = WriteFat(v);
  if (error == kErrorNone) {
    error = WriteEntry(v, slot.value,
                       DirectoryEntry{path.back(), kAttributeDirectory, stamp, cluster, 0});
  }
  return {error};
}

// Removes only an empty directory, and reads its sectors to find out before it changes anything.
DosStatus DisketteDrive::RemoveDirectory(const DosPath& path) {
  if (path.empty()) return {kErrorAccessDenied};
  auto located = Lookup(path);
  if (!located.ok()) return {located.error};
  Volume& v = located.value.volume;
  Found& f = located.value.found;
  if (!f.slot || !(f.entry.attributes & kAttributeDirectory)) {
    return {kErrorPathNotFound};
  }
  auto sectors = DirectorySectors(v, f.entry.cluster);
  if (!sectors.ok()) return {sectors.error};
  uint8_t buffer[kSectorBytes];
  for (uint32_t sector : sectors.value) {
    uint16_t error = ReadSectors(&v, sector, 1, buffer);
    if (error != kErrorNone) return {error};
    for (uint32_t e = 0; e < kEntriesPerSector; ++e) {
      const uint8_t* raw = buffer + e * kEntryBytes;
      if (raw[0] == 0x00) break;
      // The dot entries, deleted slots and long-name parts do not count as content; another entry
      // before the end mark makes the directory non-empty.
      if (raw[0] == kDeletedMark || raw[0] == '.' || raw[11] == kLongNameAttributes) continue;
      return {kErrorAccessDenied};
    }
  }
  // The same order as in Delete: the chain is checked and freed in memory first, and the FAT is
  // written last.
  uint16_t error = FreeChain(v, f.entry.cluster);
  if (error == kErrorNone) error = DropLongName(v, f.directory, *f.slot);
  if (error == kErrorNone) error = DeleteEntry(v, *f.slot);
  if (error == kErrorNone) error = WriteFat(v);
  return {error};
}

// Counts free clusters in the FAT just read. Clusters with another mark, bad ones included, count
// as taken.
DosResult<DiskFree> DisketteDrive::FreeSpace() {
  auto volume = Mount();
  if (!volume.ok()) return DosResult<DiskFree>::Fail(volume.error);
  const Volume& v = volume.value;
  uint16_t free = 0;
  for (uint16_t c = 2; c < v.layout.clusters + 2u; ++c) {
    if (FatEntry(v.fat, c) == kFreeCluster) ++free;
  }
  return {DiskFree{v.layout.sectors_per_cluster, free, kSectorBytes, v.layout.clusters}};
}

// The slot and first cluster that the handle keeps mean nothing on another diskette, where a write
// through them would hit unrelated data. Read, Write and SetTime therefore start from this volume.
DosResult<DisketteDrive::Volume> DisketteDrive::File::Same() {
  auto volume = drive_.Mount();
  if (volume.ok() && volume.value.identity != identity_) {
    return DosResult<Volume>::Fail(kInvalidDiskChange);
  }
  return volume;
}

// `chain` must reach to `from + count`, as its indexes are not checked: Read cuts its count to
// what the chain holds, and Write extends the chain or shortens the write before the call. An
// error may come after some runs are already transferred.
uint16_t DisketteDrive::File::Transfer(const Volume& volume, const std::vector<uint16_t>& chain,
                                       uint32_t from, uint32_t count, uint8_t* read_into,
                                       const uint8_t* write_from) {
  const Fat12Layout& l = volume.layout;
  uint32_t cluster_bytes = l.cluster_bytes();
  std::vector<uint8_t> run;
  while (count > 0) {
    // The longest run of clusters that lie one after the other on the disk.
    size_t first = from / cluster_bytes;
    size_t last = (from + count - 1) / cluster_bytes;
    size_t end = first + 1;
    while (end <= last && chain[end] == chain[end - 1] + 1) ++end;
    // With 1024-byte clusters, chain {5, 6, 9}, `from` 1500 and `count` 1000, `first` is 1 and the
    // run ends there, as 9 does not follow 6. This round skips 476 bytes and moves 548; the next
    // moves the other 452 from cluster 9.
    uint32_t run_start = static_cast<uint32_t>(first) * cluster_bytes;
    uint32_t run_bytes = static_cast<uint32_t>(end - first) * cluster_bytes;
    uint32_t skip = from - run_start;
    uint32_t n = std::min(count, run_bytes - skip);
    uint32_t sector = l.SectorOf(chain[first]);
    uint32_t sectors = run_bytes / kSectorBytes;
    // The buffer covers whole clusters, even when only a few bytes of them are asked for.
    run.resize(run_bytes);
    if (read_into != nullptr) {
      uint16_t error = drive_.ReadSectors(&volume, sector, sectors, run.data());
      if (error != kErrorNone) return error;
      std::memcpy(read_into, run.data() + skip, n);
      read_into += n;
    } else {
      // Only the clusters that are written in part are read first.
      bool partial_head = skip != 0;
      bool partial_tail = (skip + n) % cluster_bytes != 0;
      if (partial_head) {
        uint16_t error = drive_.ReadSectors(&volume, sector, l.sectors_per_cluster, run.data());
        if (error != kErrorNone) return error;
      }
      // When the run is a single cluster and its head is partial, the read above has already
      // fetched it.
      if (partial_tail && (!partial_head || end - first > 1)) {
        uint32_t tail = run_bytes - cluster_bytes;
        uint16_t error = drive_.ReadSectors(&volume, sector + tail / kSectorBytes,
                                            l.sectors_per_cluster, run.data() + tail);
        if (error != kErrorNone) return error;
      }
      // Copied after the reads, so that the old bytes around the new ones are written back
      // unchanged.
      std::memcpy(run.data() + skip, write_from, n);
      write_from += n;
      uint16_t error = drive_.WriteSectors(volume, sector, sectors, run.data());
      if (error != kErrorNone) return error;
    }
    from += n;
    count -= n;
  }
  return kErrorNone;
}

// Reads from the current position and returns fewer bytes at the end of the file, or 0 there. The
// position moves only after a successful transfer.
DosResult<uint16_t> DisketteDrive::File::Read(void* buffer, uint16_t count) {
  if (mode_ == OpenMode::kWrite) return DosResult<uint16_t>::Fail(kErrorAccessDenied);
  auto volume = Same();
  if (!volume.ok()) return DosResult<uint16_t>::Fail(volume.error);
  if (position_ >= entry_.size || count == 0) return {0};
  uint32_t n = std::min<uint32_t>(count, entry_.size - position_);
  auto clusters = drive_.ChainOf(volume.value, entry_.cluster);
  if (!clusters.ok()) return DosResult<uint16_t>::Fail(clusters.error);
  const std::vector<uint16_t>& chain = clusters.value;
  uint32_t held = static_cast<uint32_t>(chain.size()) * volume.value.layout.cluster_bytes();
  // A size larger than the chain can hold is cut to what is there: size 3000 with two 1024-byte
  // clusters gives data up to byte 2048.
  if (position_ + n > held) n = held > position_ ? held - position_ : 0;
  if (n == 0) return {0};
  uint16_t error =
      Transfer(volume.value, chain, position_, n, static_cast<uint8_t*>(buffer), nullptr);
  if (error != kErrorNone) return DosResult<uint16_t>::Fail(error);
  position_ += n;
  return {static_cast<uint16_t>(n)};
}

// Brings the chain to the length the write needs, transfers the data, and then stores the FAT and
// the entry. A count of 0 sets the file's size to the position. A full disk is no error here: the
// result is then smaller than `count`.
DosResult<uint16_t> DisketteDrive::File::Write(const void* buffer, uint16_t count) {
  if (mode_ == OpenMode::kRead) return DosResult<uint16_t>::Fail(kErrorAccessDenied);
  auto volume = Same();
  if (!volume.ok()) return DosResult<uint16_t>::Fail(volume.error);
  Volume& v = volume.value;
  uint32_t cluster_bytes = v.layout.cluster_bytes();
  auto clusters = drive_.ChainOf(v, entry_.cluster);
  if (!clusters.ok()) return DosResult<uint16_t>::Fail(clusters.error);
  std::vector<uint16_t>& chain = clusters.value;
  uint64_t end = uint64_t{position_} + count;
  // Rounded up to whole clusters from the start of the file: position 1000 and count 100 with
  // 1024-byte clusters give (1100 + 1023) / 1024 = 2.
  size_t needed = static_cast<size_t>((end + cluster_bytes - 1) / cluster_bytes);
  // Only a zero-length write makes the chain shorter; another write inside the file leaves the
  // clusters behind it in place.
  if (count == 0 && needed < chain.size()) {
    // Cut the file at the current position.
    for (size_t i = needed; i < chain.size(); ++i) SetFatEntry(v.fat, chain[i], kFreeCluster);
    if (needed == 0) {
      entry_.cluster = 0;
    } else {
      SetFatEntry(v.fat, chain[needed - 1], kEndOfChain);
    }
    chain.resize(needed);
    v.fat_changed = true;
  }
  while (chain.size() < needed) {
    // Links behind the last cluster; 0 starts a chain for a file that had none.
    uint16_t added = drive_.Allocate(v, chain.empty() ? 0 : chain.back());
    if (added == 0) break;  // the disk is full: a short write
    // The entry has to name the first cluster, or the new chain could not be found again.
    if (chain.empty()) entry_.cluster = added;
    chain.push_back(added);
  }
  // Below `end` only when the disk is full. Position 1000 and count 2000 with room for just two
  // 1024-byte clusters give a limit of 2048, so 1048 bytes are written.
  uint64_t limit = std::min<uint64_t>(end, uint64_t{chain.size()} * cluster_bytes);
  uint32_t written = limit > position_ ? static_cast<uint32_t>(limit - position_) : 0;
  if (written > 0) {
    uint16_t error =
        Transfer(v, chain, position_, written, nullptr, static_cast<const uint8_t*>(buffer));
    if (error != kErrorNone) return DosResult<uint16_t>::Fail(error);
  }
  if (count == 0) {
    // A file is cut or grown to the position, as far as the disk has room.
    entry_.size = static_cast<uint32_t>(std::min<uint64_t>(position_, limit));
  } else {
    position_ += written;
    // Overwriting bytes inside the file does not shrink it.
    entry_.size = std::max(entry_.size, position_);
  }
  entry_.attributes |= kAttributeArchive;
  entry_.stamp = drive_.now_();
  // The FAT goes before the entry, so that the stored entry does not name clusters that the disk
  // still lists as free.
  uint16_t error = drive_.WriteFat(v);
  if (error == kErrorNone) error = drive_.WriteEntry(v, slot_, entry_);
  if (error != kErrorNone) return DosResult<uint16_t>::Fail(error);
  return {static_cast<uint16_t>(written)};
}

// Origin 0 counts from the start, 1 from the position and 2 from the end. The sum is made in 64
// bits so that a negative one is seen: position 10 with offset -20 gives -10 and fails, and the
// position stays. The diskette is not touched.
DosResult<uint32_t> DisketteDrive::File::Seek(int32_t offset, uint8_t origin) {
  int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t{position_} : int64_t{entry_.size};
  if (origin > 2 || base + offset < 0) return DosResult<uint32_t>::Fail(kErrorInvalidFunction);
  position_ = static_cast<uint32_t>(base + offset);
  return {position_};
}

// Stored on the disk at once, but a later Write through the handle replaces it with the current
// time.
DosStatus DisketteDrive::File::SetTime(FileStamp stamp) {
  auto volume = Same();
  if (!volume.ok()) return {volume.error};
  entry_.stamp = stamp;
  return {drive_.WriteEntry(volume.value, slot_, entry_)};
}

}  // namespace platform
