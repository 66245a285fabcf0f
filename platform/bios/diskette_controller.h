#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/bios/diskette_types.h"
#include "platform/pc/disk_image.h"

namespace platform {

// Status bytes of the diskette BIOS (AH after interrupt 13h).
enum DisketteStatus : uint8_t {
  kDisketteOk = 0x00,
  kDisketteBadCommand = 0x01,
  kDisketteWriteProtected = 0x03,
  kDisketteSectorNotFound = 0x04,
  kDisketteUnsupported = 0x0C,
  kDisketteBadCrc = 0x10,
  kDisketteControllerFailure = 0x20,
  kDisketteTimeOut = 0x80,
};

// The layout of a diskette or of a drive: cylinders, heads, sectors a track.
struct DisketteGeometry {
  uint8_t cylinders = 80;
  uint8_t heads = 2;
  uint8_t sectors = 18;

  uint32_t total_sectors() const { return uint32_t{cylinders} * heads * sectors; }
  uint64_t bytes() const { return uint64_t{total_sectors()} * 512; }
};

// The native geometry of a drive type.
DisketteGeometry GeometryOfType(CmosDisketteType type);

// A track of a diskette drive (0 = A).
struct TrackAddress {
  uint8_t drive = 0;
  uint8_t cylinder = 0;
  uint8_t head = 0;
  friend bool operator==(const TrackAddress&, const TrackAddress&) = default;
};

// The tracks of KORVANE_DISK_FAULTS ("A:10/0 A:0/0"); items that name no
// diskette drive's track are left out.
std::vector<TrackAddress> ParseDiskFaults(std::string_view text);

// The diskette drives behind interrupt 13h and the diskettes in them.
// Sectors lie on the image track after track: (cylinder x heads + head) x
// sectors a track, in the diskette's own geometry, which its size tells (a
// size of no standard diskette is read in the drive's geometry). Tracks
// named as faults fail every format and verify.
//
// Invariant: a drive of type kNoDiskette has no image and answers every
// call with kDisketteBadCommand.
class DisketteController {
 public:
  struct Unit {
    CmosDisketteType type = kNoDiskette;
    std::unique_ptr<DiskImage> image;
  };
  DisketteController(std::array<Unit, 2> units, std::vector<TrackAddress> faults);

  uint8_t drive_count() const;
  CmosDisketteType type(uint8_t drive) const;

  // Function 0: the drive is made ready again; the last status is cleared.
  uint8_t Reset(uint8_t drive);
  // Transfers of `count` sectors from `sector` (1-based) of one track, as
  // functions 2, 3 and 4 do. `done` gets the sectors transferred.
  uint8_t Read(TrackAddress track, uint8_t sector, uint8_t count, uint8_t* buffer, uint8_t* done);
  uint8_t Write(TrackAddress track, uint8_t sector, uint8_t count, const uint8_t* buffer,
                uint8_t* done);
  uint8_t Verify(TrackAddress track, uint8_t sector, uint8_t count, uint8_t* done);
  // Function 5: lays down `count` sectors whose address fields (cylinder,
  // head, sector, size code) are in `fields`, each filled with `fill`. A
  // blank diskette, or one of another layout, becomes a whole diskette of
  // the format geometry with `count` sectors a track.
  uint8_t FormatTrack(TrackAddress track, uint8_t count, const uint8_t* fields, uint8_t fill);
  // Functions 17h and 18h: the layout that the next formats lay down.
  uint8_t SetDasdType(uint8_t drive, uint8_t dasd_type);
  uint8_t SetMediaType(uint8_t drive, uint8_t last_cylinder, uint8_t sectors);

  // What DOS's diskette driver needs: the diskette in the drive (a new
  // identity after a replaced image and after every format) and the geometry
  // that its sectors are read in.
  DiskImage::Look Probe(uint8_t drive);
  DisketteGeometry MediumGeometry(uint8_t drive);

  // The status of the last operation (function 1).
  uint8_t last_status() const { return last_status_; }

 private:
  struct Drive {
    CmosDisketteType type = kNoDiskette;
    std::unique_ptr<DiskImage> image;
    DisketteGeometry format;  // what the next format lays down
    uint64_t formats = 0;     // tracks formatted, part of the diskette's identity
  };
  // Checks a transfer and finds its byte offset; a status on failure.
  uint8_t Locate(TrackAddress track, uint8_t sector, uint8_t count, bool writing, uint64_t* offset);
  uint8_t Transfer(TrackAddress track, uint8_t sector, uint8_t count, uint8_t* read_into,
                   const uint8_t* write_from, uint8_t* done);
  bool Faulty(TrackAddress track) const;
  uint8_t Done(uint8_t status);

  std::array<Drive, 2> drives_;
  std::vector<TrackAddress> faults_;
  uint8_t last_status_ = 0;
};

}  // namespace platform
