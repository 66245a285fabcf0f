/*
 * Reads and writes diskette sectors by linear number through the diskette BIOS, and turns its
 * failures into DOS error codes and messages. Of matches a drive letter to a physical unit; with a
 * single diskette drive both letters can share unit 0, and a byte in memory records which letter
 * had it last. Read, Write and the track calls end in Transfer, which does not look at that byte,
 * so a caller that needs the right diskette in the drive calls Claim or TakeOver first.
 */
#include "doscommands/diskette_sectors.h"

#include "doscommands/console_io.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

platform::DisketteController& Controller() {
  return platform::TheMachine().bios().diskettes();
}

// The BIOS data area's byte that says which letter used a single diskette
// drive last (0 = A, 1 = B).
constexpr uint16_t kOwnerSegment = 0x0050;
constexpr uint16_t kOwnerOffset = 0x0004;

}  // namespace

std::optional<DisketteSectors> DisketteSectors::Of(uint8_t drive) {
  if (drive > 1) return std::nullopt;
  platform::DisketteController& controller = Controller();
  const std::string letter{static_cast<char>('A' + drive), ':'};
  if (platform::TheMachine().dos().ParseFileName(letter.c_str()) == 0xFF) return std::nullopt;
  if (controller.type(drive) != platform::kNoDiskette) {
    // A: is marked too when there is a single drive, so going back from B: to A: also asks for a
    // diskette.
    return DisketteSectors(drive, drive, controller.drive_count() == 1);
  }
  if (drive == 1 && controller.drive_count() == 1 && controller.type(0) != platform::kNoDiskette) {
    return DisketteSectors(drive, 0, true);
  }
  return std::nullopt;
}

platform::DiskImage::Look DisketteSectors::Look() const {
  return Controller().Probe(unit_);
}

platform::DisketteGeometry DisketteSectors::Geometry() const {
  return Controller().MediumGeometry(unit_);
}

void DisketteSectors::Claim() const {
  if (!phantom_) return;
  platform::PcMemory& memory = platform::TheMachine().memory();
  // Nothing is asked when this letter used the drive last. The byte is written before the prompt,
  // so a second Claim for the same letter passes straight through.
  if (memory.ReadByte(kOwnerSegment, kOwnerOffset) == drive_) return;
  memory.WriteByte(kOwnerSegment, kOwnerOffset, drive_);
  OutLine();
  PressAnyKey(std::string("Insert diskette for drive ") + static_cast<char>('A' + drive_) +
              ": and press any key when ready");
}

void DisketteSectors::TakeOver() const {
  if (phantom_) platform::TheMachine().memory().WriteByte(kOwnerSegment, kOwnerOffset, drive_);
}

// Splits the run at track ends, since a controller call here stays on one track. With 18 sectors
// and 2 sides, sector 40 and count 20 give track 2 (cylinder 1, side 0), first sector 5, 14
// sectors; then sector 54 gives track 3 (side 1), first sector 1, the remaining 6. The buffer that
// is not null picks reading or writing. A failure returns at once, with earlier tracks already
// transferred.
uint8_t DisketteSectors::Transfer(uint32_t sector, uint32_t count, uint8_t* read_into,
                                  const uint8_t* write_from) const {
  platform::DisketteController& controller = Controller();
  const platform::DisketteGeometry g = Geometry();
  while (count > 0) {
    const uint32_t track = sector / g.sectors;
    const auto first = static_cast<uint8_t>(sector % g.sectors + 1);
    const auto n = static_cast<uint8_t>(std::min<uint32_t>(count, g.sectors - first + 1u));
    const platform::TrackAddress address{unit_, static_cast<uint8_t>(track / g.heads),
                                         static_cast<uint8_t>(track % g.heads)};
    uint8_t done = 0;
    const uint8_t status = read_into != nullptr
                               ? controller.Read(address, first, n, read_into, &done)
                               : controller.Write(address, first, n, write_from, &done);
    if (status != platform::kDisketteOk) return status;
    sector += n;
    count -= n;
    if (read_into != nullptr) read_into += n * 512u;
    if (write_from != nullptr) write_from += n * 512u;
  }
  return 0;
}

uint8_t DisketteSectors::Read(uint32_t sector, uint32_t count, uint8_t* buffer) const {
  return Transfer(sector, count, buffer, nullptr);
}

uint8_t DisketteSectors::Write(uint32_t sector, uint32_t count, const uint8_t* buffer) const {
  return Transfer(sector, count, nullptr, buffer);
}

uint8_t DisketteSectors::ReadTrack(uint8_t cylinder, uint8_t head, uint8_t* buffer) const {
  const platform::DisketteGeometry g = Geometry();
  // Both sides of a cylinder come before the next cylinder, the inverse of the split in Transfer:
  // cylinder 1, side 1 with 18 sectors and 2 sides starts at sector 54.
  return Read((uint32_t{cylinder} * g.heads + head) * g.sectors, g.sectors, buffer);
}

uint8_t DisketteSectors::WriteTrack(uint8_t cylinder, uint8_t head, const uint8_t* buffer) const {
  const platform::DisketteGeometry g = Geometry();
  return Write((uint32_t{cylinder} * g.heads + head) * g.sectors, g.sectors, buffer);
}

uint16_t DosErrorOfStatus(uint8_t status) {
  switch (status) {
    case platform::kDisketteOk:
      return platform::kErrorNone;
    case platform::kDisketteWriteProtected:
      return platform::kErrorWriteProtect;
    case platform::kDisketteTimeOut:
      return platform::kErrorDriveNotReady;
    case platform::kDisketteSectorNotFound:
      return platform::kErrorSectorNotFound;
    case platform::kDisketteBadCrc:
      return platform::kErrorCrc;
    // A status without a case above still counts as a failure, under the general code.
    default:
      return platform::kErrorGeneralFailure;
  }
}

std::string DeviceErrorText(uint16_t error, bool writing, uint8_t drive) {
  const char* what = "General failure";
  switch (error) {
    case platform::kErrorWriteProtect:
      what = "Write protect error";
      break;
    case platform::kErrorDriveNotReady:
      what = "Not ready";
      break;
    case platform::kErrorSectorNotFound:
      what = "Sector not found";
      break;
    case platform::kErrorCrc:
      what = "Data error";
      break;
    case platform::kErrorUnknownMedia:
      what = "Unknown media type";
      break;
    default:
      break;
  }
  return std::string(what) + (writing ? " writing" : " reading") + " drive " +
         static_cast<char>('A' + drive);
}

}  // namespace korvane::dos_commands
