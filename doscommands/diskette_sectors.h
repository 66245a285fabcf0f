#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/diskette_controller.h"

namespace korvane::dos_commands {

// The sectors of the diskette in a DOS diskette drive, through the
// diskette BIOS: what CHKDSK, LABEL, DISKCOPY and DISKCOMP work on. With one
// diskette drive, B: is A:'s phantom: using the other letter first asks for
// its diskette, as DOS does.
class DisketteSectors {
 public:
  // The diskette drive behind DOS drive `drive` (0 = A); empty for a drive
  // that is not a diskette drive.
  static std::optional<DisketteSectors> Of(uint8_t drive);

  uint8_t drive() const { return drive_; }
  uint8_t unit() const { return unit_; }
  // The diskette now in the drive, and its geometry.
  platform::DiskImage::Look Look() const;
  platform::DisketteGeometry Geometry() const;
  uint32_t TotalSectors() const { return Geometry().total_sectors(); }

  // Transfers whole sectors; 0 or the BIOS status of the failure.
  uint8_t Read(uint32_t sector, uint32_t count, uint8_t* buffer) const;
  uint8_t Write(uint32_t sector, uint32_t count, const uint8_t* buffer) const;
  // One whole track (cylinder, head) of the diskette's geometry.
  uint8_t ReadTrack(uint8_t cylinder, uint8_t head, uint8_t* buffer) const;
  uint8_t WriteTrack(uint8_t cylinder, uint8_t head, const uint8_t* buffer) const;

  // With a phantom drive: asks for the diskette of this letter when the
  // other letter used the drive last.
  void Claim() const;
  // The same without asking: for a command that has asked for the diskette
  // in its own words.
  void TakeOver() const;

 private:
  DisketteSectors(uint8_t drive, uint8_t unit, bool phantom)
      : drive_(drive), unit_(unit), phantom_(phantom) {}
  uint8_t Transfer(uint32_t sector, uint32_t count, uint8_t* read_into,
                   const uint8_t* write_from) const;

  uint8_t drive_;
  uint8_t unit_;
  bool phantom_;
};

// The DOS error code (19-31) of a diskette BIOS status.
uint16_t DosErrorOfStatus(uint8_t status);
// "Not ready reading drive A", "Write protect error writing drive B", ...
std::string DeviceErrorText(uint16_t error, bool writing, uint8_t drive);

}  // namespace korvane::dos_commands
