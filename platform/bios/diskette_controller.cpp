/*
 * Serves diskette reads, writes, verifies and formats for up to two drives from disk images, one
 * image a drive. Each request first passes the drive type check, then a probe of the image for its
 * medium, size and write protection, and only then touches sectors. Transfers follow the geometry
 * that the image's size tells, while formats follow the drive's `format`, which SetDasdType and
 * SetMediaType choose beforehand. A format can resize the image, and so changes the geometry later
 * transfers use. Operations that return a status also leave it in `last_status_`.
 */
#include "platform/bios/diskette_controller.h"

#include <algorithm>

namespace platform {
namespace {

constexpr uint32_t kSectorBytes = 512;
constexpr uint8_t kSizeCode512 = 2;  // the size code of a 512-byte sector in an address field

// The standard diskettes, which an image's size names.
constexpr DisketteGeometry kStandard[] = {{40, 2, 9}, {80, 2, 9}, {80, 2, 15}, {80, 2, 18}};

// The double-density layout a high-density drive also formats.
DisketteGeometry LowDensityOf(CmosDisketteType type) {
  return type == kDiskette1200K ? DisketteGeometry{40, 2, 9} : DisketteGeometry{80, 2, 9};
}

bool SameLayout(const DisketteGeometry& a, const DisketteGeometry& b) {
  return a.cylinders == b.cylinders && a.heads == b.heads && a.sectors == b.sectors;
}

}  // namespace

// The default covers both kDiskette1440K and kNoDiskette, so an empty slot still gets a usable
// geometry.
DisketteGeometry GeometryOfType(CmosDisketteType type) {
  switch (type) {
    case kDiskette360K:
      return kStandard[0];
    case kDiskette720K:
      return kStandard[1];
    case kDiskette1200K:
      return kStandard[2];
    default:
      return kStandard[3];
  }
}

// Each item is cut off `text` before it is checked, so a bad one is skipped and the loop still
// moves on. "b:10/1" gives drive 1, cylinder 10, head 1.
std::vector<TrackAddress> ParseDiskFaults(std::string_view text) {
  std::vector<TrackAddress> faults;
  while (!text.empty()) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    std::string_view item = text.substr(0, text.find_first_of(" \t"));
    text.remove_prefix(item.size());
    if (item.size() < 5 || item[1] != ':') continue;
    // Clearing bit 20h folds a lower-case letter to upper case.
    char letter = static_cast<char>(item[0] & ~0x20);
    if (letter != 'A' && letter != 'B') continue;
    item.remove_prefix(2);
    unsigned values[2] = {0, 0};
    int index = 0;
    // `digits` tells whether the current number has a digit yet; it starts over at the slash, so
    // "A:10/" is rejected. The limit of 1000 on the value so far stops a long number from
    // overflowing before the range check.
    bool digits = false, valid = true;
    for (char c : item) {
      if (c == '/' && index == 0 && digits) {
        index = 1;
        digits = false;
      } else if (c >= '0' && c <= '9' && values[index] < 1000) {
        values[index] = values[index] * 10 + static_cast<unsigned>(c - '0');
        digits = true;
      } else {
        valid = false;
      }
    }
    if (!valid || index != 1 || !digits || values[0] > 255 || values[1] > 255) continue;
    faults.push_back({static_cast<uint8_t>(letter - 'A'), static_cast<uint8_t>(values[0]),
                      static_cast<uint8_t>(values[1])});
  }
  return faults;
}

DisketteController::DisketteController(std::array<Unit, 2> units, std::vector<TrackAddress> faults)
    : faults_(std::move(faults)) {
  for (size_t d = 0; d < 2; ++d) {
    drives_[d].type = units[d].type;
    drives_[d].image = std::move(units[d].image);
    // A drive without an image counts as absent, which lets later code use `image` once the type
    // check has passed.
    if (!drives_[d].image) drives_[d].type = kNoDiskette;
    drives_[d].format = GeometryOfType(drives_[d].type);
  }
}

uint8_t DisketteController::drive_count() const {
  return static_cast<uint8_t>((drives_[0].type != kNoDiskette) + (drives_[1].type != kNoDiskette));
}

// Also the bounds check for the other methods: a drive number of 2 or more comes back as
// kNoDiskette, and they give up before indexing `drives_`.
CmosDisketteType DisketteController::type(uint8_t drive) const {
  return drive < 2 ? drives_[drive].type : kNoDiskette;
}

DiskImage::Look DisketteController::Probe(uint8_t drive) {
  if (type(drive) == kNoDiskette) return {};
  DiskImage::Look look = drives_[drive].image->Probe();
  // The shift leaves the low 20 bits to the format count, so identity 3 after 2 formats becomes 3
  // x 1048576 + 2 = 3145730.
  look.identity = look.identity << 20 ^ drives_[drive].formats;
  return look;
}

// A 737280-byte image (80 x 2 x 9 x 512) in a 1.44 MB drive is thus read with 9 sectors a track,
// not 18.
DisketteGeometry DisketteController::MediumGeometry(uint8_t drive) {
  DiskImage::Look look = Probe(drive);
  for (const DisketteGeometry& g : kStandard) {
    if (g.bytes() == look.bytes) return g;
  }
  return GeometryOfType(type(drive));
}

bool DisketteController::Faulty(TrackAddress track) const {
  return std::find(faults_.begin(), faults_.end(), track) != faults_.end();
}

uint8_t DisketteController::Done(uint8_t status) {
  last_status_ = status;
  return status;
}

// Cylinder 1, head 0, sector 1 at 9 sectors a track lies at (1 x 2 + 0) x 9 x 512 = 9216. `offset`
// is set for good only when the result is kDisketteOk.
uint8_t DisketteController::Locate(TrackAddress track, uint8_t sector, uint8_t count, bool writing,
                                   uint64_t* offset) {
  if (type(track.drive) == kNoDiskette || count == 0) return kDisketteBadCommand;
  DiskImage::Look look = Probe(track.drive);
  if (look.medium == Medium::kNone) return kDisketteTimeOut;
  if (look.medium == Medium::kBlank) return kDisketteSectorNotFound;
  if (writing && look.read_only) return kDisketteWriteProtected;
  DisketteGeometry g = MediumGeometry(track.drive);
  // Sectors count from 1, and a transfer must end on its own track. The sum is done in int, so
  // large byte values don't wrap.
  if (track.cylinder >= g.cylinders || track.head >= g.heads || sector == 0 ||
      sector + count - 1 > g.sectors) {
    return kDisketteSectorNotFound;
  }
  *offset =
      ((uint64_t{track.cylinder} * g.heads + track.head) * g.sectors + sector - 1) * kSectorBytes;
  // An image of no standard size may be shorter than the drive's geometry suggests.
  if (*offset + uint64_t{count} * kSectorBytes > look.bytes) return kDisketteSectorNotFound;
  return kDisketteOk;
}

uint8_t DisketteController::Reset(uint8_t drive) {
  return Done(type(drive) == kNoDiskette ? kDisketteBadCommand : kDisketteOk);
}

uint8_t DisketteController::Read(TrackAddress track, uint8_t sector, uint8_t count, uint8_t* buffer,
                                 uint8_t* done) {
  return Transfer(track, sector, count, buffer, nullptr, done);
}

uint8_t DisketteController::Write(TrackAddress track, uint8_t sector, uint8_t count,
                                  const uint8_t* buffer, uint8_t* done) {
  return Transfer(track, sector, count, nullptr, buffer, done);
}

// Exactly one of `read_into` and `write_from` is set, and that picks the direction. `done` stays 0
// on failure.
uint8_t DisketteController::Transfer(TrackAddress track, uint8_t sector, uint8_t count,
                                     uint8_t* read_into, const uint8_t* write_from, uint8_t* done) {
  *done = 0;
  uint64_t offset = 0;
  uint8_t status = Locate(track, sector, count, write_from != nullptr, &offset);
  if (status != kDisketteOk) return Done(status);
  DiskImage& image = *drives_[track.drive].image;
  size_t bytes = size_t{count} * kSectorBytes;
  if (read_into ? !image.Read(offset, read_into, bytes) : !image.Write(offset, write_from, bytes)) {
    return Done(kDisketteControllerFailure);
  }
  *done = count;
  return Done(kDisketteOk);
}

// Reads no data: it checks that the sectors exist and that the track is not a named fault.
uint8_t DisketteController::Verify(TrackAddress track, uint8_t sector, uint8_t count,
                                   uint8_t* done) {
  *done = 0;
  uint64_t offset = 0;
  uint8_t status = Locate(track, sector, count, false, &offset);
  if (status != kDisketteOk) return Done(status);
  if (Faulty(track)) return Done(kDisketteBadCrc);
  *done = count;
  return Done(kDisketteOk);
}

uint8_t DisketteController::FormatTrack(TrackAddress track, uint8_t count, const uint8_t* fields,
                                        uint8_t fill) {
  if (type(track.drive) == kNoDiskette || count == 0) return Done(kDisketteBadCommand);
  Drive& drive = drives_[track.drive];
  DiskImage::Look look = drive.image->Probe();
  if (look.medium == Medium::kNone) return Done(kDisketteTimeOut);
  if (look.read_only) return Done(kDisketteWriteProtected);
  // The size code is the last of each field's four bytes.
  for (uint8_t i = 0; i < count; ++i) {
    if (fields[4 * i + 3] != kSizeCode512) return Done(kDisketteBadCommand);
  }
  DisketteGeometry layout{drive.format.cylinders, drive.format.heads, count};
  if (track.cylinder >= layout.cylinders || track.head >= layout.heads) {
    return Done(kDisketteSectorNotFound);
  }
  // Checked before the resize, so a format that fails here leaves the image as it was.
  if (Faulty(track)) return Done(kDisketteBadCrc);
  // Other tracks matter too: a new `count` changes the size of the whole diskette, not just this
  // track.
  if (look.medium == Medium::kBlank || look.bytes != layout.bytes()) {
    if (!drive.image->Resize(layout.bytes())) return Done(kDisketteControllerFailure);
  }
  std::vector<uint8_t> sectors(size_t{count} * kSectorBytes, fill);
  uint64_t offset =
      (uint64_t{track.cylinder} * layout.heads + track.head) * layout.sectors * kSectorBytes;
  if (!drive.image->Write(offset, sectors.data(), sectors.size())) {
    return Done(kDisketteControllerFailure);
  }
  // Changes the identity Probe reports, so even a format that keeps the size shows as a new
  // diskette.
  ++drive.formats;
  return Done(kDisketteOk);
}

// The choice lasts until another call replaces it; a refused type leaves the old layout in place.
uint8_t DisketteController::SetDasdType(uint8_t drive, uint8_t dasd_type) {
  CmosDisketteType t = type(drive);
  if (t == kNoDiskette) return Done(kDisketteBadCommand);
  // 1: 360 KB in a 360 KB drive; 2: 360 KB in a 1.2 MB drive; 3: a
  // high-density diskette in a high-density drive; 4: 720 KB.
  bool high_density = t == kDiskette1200K || t == kDiskette1440K;
  if ((dasd_type == 1 && t == kDiskette360K) || (dasd_type == 3 && high_density) ||
      (dasd_type == 4 && t == kDiskette720K)) {
    drives_[drive].format = GeometryOfType(t);
  } else if ((dasd_type == 2 && t == kDiskette1200K) || (dasd_type == 4 && t == kDiskette1440K)) {
    drives_[drive].format = LowDensityOf(t);
  } else {
    return Done(kDisketteBadCommand);
  }
  return Done(kDisketteOk);
}

uint8_t DisketteController::SetMediaType(uint8_t drive, uint8_t last_cylinder, uint8_t sectors) {
  CmosDisketteType t = type(drive);
  if (t == kNoDiskette) return Done(kDisketteBadCommand);
  // Last cylinder 39 with 9 sectors means 40 x 2 x 9, which a 1.2 MB drive accepts as its
  // low-density layout. 255 wraps to 0 cylinders and matches nothing.
  DisketteGeometry wanted{static_cast<uint8_t>(last_cylinder + 1), 2, sectors};
  bool high_density = t == kDiskette1200K || t == kDiskette1440K;
  if (SameLayout(wanted, GeometryOfType(t))) {
    drives_[drive].format = wanted;
  } else if (high_density && SameLayout(wanted, LowDensityOf(t))) {
    drives_[drive].format = wanted;
  } else {
    return Done(kDisketteUnsupported);
  }
  return Done(kDisketteOk);
}

}  // namespace platform
