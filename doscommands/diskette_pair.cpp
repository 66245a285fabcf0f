/*
 * Works out which two diskette drives a command line names, loads a whole diskette into memory,
 * and prints the messages around that work. ParseDiskettePair gives the drives as DisketteSectors;
 * HoldsDiskette can test one before ReadDiskette loads it. A failed read is not printed there but
 * recorded in the WholeDiskette, and ReportUnreadable turns that record into text, so it makes
 * sense only when status is not 0.
 */
#include "doscommands/diskette_pair.h"

#include "doscommands/console_io.h"
#include "doscommands/file_work.h"
#include "doscommands/messages.h"
#include "platform/machine.h"

namespace korvane::dos_commands {

std::optional<DiskettePair> ParseDiskettePair(const CommandLine& line) {
  if (line.parameters.size() > 2) {
    ErrLine(std::string(kTooManyParameters) + " - " + line.parameters[2]);
    return std::nullopt;
  }
  std::vector<uint8_t> drives;
  for (const std::string& parameter : line.parameters) {
    // The parameter must be exactly a letter and a colon. DriveExists has to pass before DriveOf
    // runs below, because DriveOf subtracts 'A' without a range check.
    if (parameter.size() != 2 || parameter[1] != ':' || !DriveExists(parameter)) {
      ErrLine(kInvalidDrive);
      return std::nullopt;
    }
    drives.push_back(DriveOf(parameter));
  }
  if (drives.empty()) drives.push_back(platform::TheMachine().dos().GetCurrentDrive());
  if (drives.size() == 1) drives.push_back(drives[0]);
  auto first = DisketteSectors::Of(drives[0]);
  auto second = DisketteSectors::Of(drives[1]);
  if (!first || !second) {
    ErrLine(kInvalidDrive);
    ErrLine("Specified drive does not exist");
    ErrLine("or is non-removable");
    return std::nullopt;
  }
  return DiskettePair{*first, *second};
}

WholeDiskette ReadDiskette(const DisketteSectors& drive, uint8_t heads) {
  WholeDiskette disk;
  disk.geometry = drive.Geometry();
  const size_t track_bytes = size_t{disk.geometry.sectors} * 512;
  disk.bytes.assign(disk.geometry.total_sectors() * size_t{512}, 0);
  for (uint8_t cylinder = 0; cylinder < disk.geometry.cylinders; ++cylinder) {
    for (uint8_t head = 0; head < std::min(heads, disk.geometry.heads); ++head) {
      // The offset counts the sides the diskette has, not the sides read, so a track lies at the
      // same place when heads is 1. With 18 sectors and 2 sides a track is 9216 bytes, and
      // cylinder 1, side 0 starts at 2 * 9216 = 18432. Sides left out stay zero from the assign
      // above.
      uint8_t* at =
          disk.bytes.data() + (size_t{cylinder} * disk.geometry.heads + head) * track_bytes;
      if (uint8_t status = drive.ReadTrack(cylinder, head, at); status != 0) {
        disk.status = status;
        disk.failed_cylinder = cylinder;
        disk.failed_head = head;
        return disk;
      }
    }
  }
  return disk;
}

bool HoldsDiskette(const DisketteSectors& drive) {
  const platform::Medium medium = drive.Look().medium;
  if (medium == platform::Medium::kImage) return true;
  ErrLine(DeviceErrorText(medium == platform::Medium::kNone ? platform::kErrorDriveNotReady
                                                            : platform::kErrorGeneralFailure,
                          false, drive.drive()));
  return false;
}

void ReportUnreadable(const WholeDiskette& disk, const DisketteSectors& drive) {
  ErrLine(std::string("Unrecoverable read error on drive ") +
          static_cast<char>('A' + drive.drive()));
  ErrLine("Side " + std::to_string(disk.failed_head) + ", track " +
          std::to_string(disk.failed_cylinder));
}

void DescribeGeometry(const char* verb, const platform::DisketteGeometry& geometry, uint8_t heads) {
  OutLine();
  OutLine(std::string(verb) + " " + std::to_string(geometry.cylinders) + " tracks");
  OutLine(std::to_string(geometry.sectors) + " sectors per track, " +
          std::to_string(std::min(heads, geometry.heads)) + " side(s)");
  OutLine();
}

void AskForDiskette(const char* which, const DisketteSectors& drive) {
  OutLine();
  OutLine(std::string("Insert ") + which + " diskette in drive " +
          static_cast<char>('A' + drive.drive()) + ":");
}

}  // namespace korvane::dos_commands
