#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "doscommands/command_line.h"
#include "doscommands/diskette_sectors.h"

namespace korvane::dos_commands {

// The two diskette drives of DISKCOPY and DISKCOMP: "A: B:", one letter for
// both, or none (the current drive for both). Empty after the message when
// a letter names no diskette drive or the line is wrong.
struct DiskettePair {
  DisketteSectors first;
  DisketteSectors second;
  bool same_drive() const { return first.unit() == second.unit(); }
};
std::optional<DiskettePair> ParseDiskettePair(const CommandLine& line);

// Every track of a diskette, read into memory; the status of the read that
// failed, and where.
struct WholeDiskette {
  platform::DisketteGeometry geometry;
  std::vector<uint8_t> bytes;
  uint8_t status = 0;
  uint8_t failed_cylinder = 0, failed_head = 0;
};
// `heads` limits the sides read (1 for /1).
WholeDiskette ReadDiskette(const DisketteSectors& drive, uint8_t heads);

// True when the drive holds a formatted diskette; else says why not.
bool HoldsDiskette(const DisketteSectors& drive);
// Tells of a read that failed ("Unrecoverable read error on drive A").
void ReportUnreadable(const WholeDiskette& disk, const DisketteSectors& drive);

// "80 tracks" and "18 sectors per track, 2 side(s)" after `verb`.
void DescribeGeometry(const char* verb, const platform::DisketteGeometry& geometry, uint8_t heads);

// Asks for the diskette `which` ("SOURCE", "TARGET", "FIRST", "SECOND") in
// a drive.
void AskForDiskette(const char* which, const DisketteSectors& drive);

}  // namespace korvane::dos_commands
