/*
 * Compares two diskettes track by track after reading each one whole into memory. DiskcompMain
 * turns the command line into a drive pair, a head count and a sector limit, then repeats
 * CompareOnce until the user declines. CompareOnce gets both images through ReadOne and requires
 * matching geometries before it compares any bytes. A failed round does not end the program, and
 * the exit code is that of the last round.
 */
#include <cstring>
#include <string>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/diskette_pair.h"
#include "doscommands/messages.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

// DISKCOMP's exit codes.
constexpr int kCtrlCStop = 2;
constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kFatal = 3;
constexpr int kSetupError = 4;

// Reads one diskette for the comparison, asking for it first; empty after
// the message when it cannot be read.
std::optional<WholeDiskette> ReadOne(const char* which, const DisketteSectors& drive, uint8_t heads,
                                     bool ask) {
  if (ask) {
    AskForDiskette(which, drive);
    OutLine();
    PressAnyKey();
  }
  drive.TakeOver();
  if (!HoldsDiskette(drive)) return std::nullopt;
  WholeDiskette disk = ReadDiskette(drive, heads);
  if (disk.status != 0) {
    ReportUnreadable(disk, drive);
    return std::nullopt;
  }
  return disk;
}

int CompareOnce(const DiskettePair& pair, uint8_t heads, uint8_t sectors_limit) {
  // With two drives both diskettes are requested together and ReadOne stays silent. With one drive
  // ReadOne asks before each read, since the diskettes must be swapped.
  if (!pair.same_drive()) {
    AskForDiskette("FIRST", pair.first);
    AskForDiskette("SECOND", pair.second);
    OutLine();
    PressAnyKey();
  }
  const std::optional<WholeDiskette> first = ReadOne("FIRST", pair.first, heads, pair.same_drive());
  if (!first) return kFatal;
  DescribeGeometry("Comparing", first->geometry, heads);
  const std::optional<WholeDiskette> second =
      ReadOne("SECOND", pair.second, heads, pair.same_drive());
  if (!second) return kFatal;
  const platform::DisketteGeometry& g = first->geometry;
  // The offsets below come from the first geometry and are applied to both images, so the layouts
  // have to agree first.
  if (second->geometry.total_sectors() != g.total_sectors() ||
      second->geometry.sectors != g.sectors) {
    ErrLine("Drive types or diskette types");
    ErrLine("not compatible");
    return kFatal;
  }
  const size_t track_bytes = size_t{g.sectors} * 512;
  // /8 shortens what is compared, not the distance between tracks. With 9 sectors a track takes
  // 4608 bytes, of which 4096 are compared.
  const size_t compared = size_t{std::min(g.sectors, sectors_limit)} * 512;
  bool same = true;
  for (uint8_t cylinder = 0; cylinder < g.cylinders; ++cylinder) {
    for (uint8_t head = 0; head < std::min(heads, g.heads); ++head) {
      // Tracks lie by cylinder, then head, and the step uses the diskette's own head count even
      // when /1 skips head 1. With 2 heads and 9 sectors, cylinder 3, head 1 starts at 7 * 4608 =
      // 32256.
      const size_t at = (size_t{cylinder} * g.heads + head) * track_bytes;
      if (std::memcmp(first->bytes.data() + at, second->bytes.data() + at, compared) != 0) {
        OutLine("Compare error on");
        OutLine("side " + std::to_string(head) + ", track " + std::to_string(cylinder));
        same = false;
      }
    }
  }
  if (same) OutLine("Compare OK");
  return same ? kSame : kDifferent;
}

}  // namespace

int DiskcompMain(platform::Machine&) {
  SetCtrlCExitCode(kCtrlCStop);
  const CommandLine line = ParseCommandLine(CommandTail());
  if (const Switch* unknown = line.Unknown({"1", "8"})) {
    ErrLine(std::string(kInvalidSwitch) + " - /" + unknown->name);
    return kSetupError;
  }
  const std::optional<DiskettePair> pair = ParseDiskettePair(line);
  if (!pair) return kSetupError;
  const uint8_t heads = line.Has("1") ? 1 : 2;
  // 0xFF means no limit, because the smaller of it and the sector count is used.
  const uint8_t sectors = line.Has("8") ? 8 : 0xFF;
  int result = kSame;
  do {
    result = CompareOnce(*pair, heads, sectors);
    OutLine();
  } while (AskYesNo("Compare another diskette (Y/N) ? "));
  return result;
}

}  // namespace korvane::dos_commands
