/*
 * Copies a diskette by reading the source whole into memory and writing it to the target one track
 * at a time. DiskcopyMain parses the line and repeats CopyOnce for as long as the user wants.
 * CopyOnce checks the target's drive, medium and write protection before it changes anything, and
 * formats each track just before writing it if the target is blank or of another size. A setup
 * error ends the program at once, whereas a fatal one still leads to the question about another
 * diskette.
 */
#include <cstring>
#include <string>
#include <vector>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/diskette_pair.h"
#include "doscommands/messages.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

// DISKCOPY's exit codes.
constexpr int kCtrlCStop = 2;
constexpr int kCopied = 0;
constexpr int kFatal = 3;
constexpr int kSetupError = 4;

// Lays down the tracks of `geometry` on a blank diskette or one of another
// layout, as a copy does when its target is not formatted alike.
uint8_t FormatTrack(const DisketteSectors& target, const platform::DisketteGeometry& geometry,
                    uint8_t cylinder, uint8_t head) {
  // The BIOS wants four bytes for each sector of the track. Sector numbers start at 1, so the
  // first sector of cylinder 5, head 1 is described by 5, 1, 1, 2.
  std::vector<uint8_t> fields(size_t{geometry.sectors} * 4);
  for (uint8_t s = 0; s < geometry.sectors; ++s) {
    fields[s * 4u] = cylinder;
    fields[s * 4u + 1] = head;
    fields[s * 4u + 2] = static_cast<uint8_t>(s + 1);
    fields[s * 4u + 3] = 2;
  }
  return platform::TheMachine().bios().diskettes().FormatTrack(
      platform::TrackAddress{target.unit(), cylinder, head}, geometry.sectors, fields.data(), 0xF6);
}

// Copies one diskette; its exit code.
int CopyOnce(const DiskettePair& pair, uint8_t heads, bool verify) {
  const DisketteSectors& source = pair.first;
  const DisketteSectors& target = pair.second;
  AskForDiskette("SOURCE", source);
  if (!pair.same_drive()) AskForDiskette("TARGET", target);
  OutLine();
  PressAnyKey();
  source.TakeOver();
  if (!HoldsDiskette(source)) return kFatal;
  const WholeDiskette disk = ReadDiskette(source, heads);
  DescribeGeometry("Copying", disk.geometry, heads);
  if (disk.status != 0) {
    ReportUnreadable(disk, source);
    return kFatal;
  }
  // The source is already complete in memory, so a single drive needs only one swap, and the
  // target must not be requested before this point.
  if (pair.same_drive()) {
    AskForDiskette("TARGET", target);
    OutLine();
    PressAnyKey();
  }
  target.TakeOver();
  // This is what the target drive can hold, not what its diskette is. A source with more cylinders
  // or more sectors per track cannot be laid down there, and the code returned makes DiskcopyMain
  // stop without asking again.
  const platform::DisketteGeometry drive_geometry =
      platform::GeometryOfType(platform::TheMachine().bios().diskettes().type(target.unit()));
  if (disk.geometry.cylinders > drive_geometry.cylinders ||
      disk.geometry.sectors > drive_geometry.sectors) {
    ErrLine("Drive types or diskette types");
    ErrLine("not compatible");
    return kSetupError;
  }
  const platform::DiskImage::Look target_look = target.Look();
  if (target_look.medium == platform::Medium::kNone) {
    ErrLine(DeviceErrorText(platform::kErrorDriveNotReady, true, target.drive()));
    return kFatal;
  }
  if (target_look.read_only) {
    ErrLine("Target diskette is write protected");
    return kFatal;
  }
  const bool format =
      target_look.medium == platform::Medium::kBlank || target_look.bytes != disk.geometry.bytes();
  // The media type has to be set before the first FormatTrack call. It takes the highest cylinder
  // number rather than the count, so 80 cylinders are passed as 79.
  if (format) {
    OutLine("Formatting while copying");
    (void)platform::TheMachine().bios().diskettes().SetMediaType(
        target.unit(), static_cast<uint8_t>(disk.geometry.cylinders - 1), disk.geometry.sectors);
  }
  const size_t track_bytes = size_t{disk.geometry.sectors} * 512;
  for (uint8_t cylinder = 0; cylinder < disk.geometry.cylinders; ++cylinder) {
    for (uint8_t head = 0; head < std::min(heads, disk.geometry.heads); ++head) {
      // The image keeps room for every head of the source geometry, so the step uses its full head
      // count even when /1 copies only head 0.
      const uint8_t* at =
          disk.bytes.data() + (size_t{cylinder} * disk.geometry.heads + head) * track_bytes;
      // Formatting, writing and reading back each run only if the step before gave status 0, so
      // the first failure is the one reported.
      uint8_t status = format ? FormatTrack(target, disk.geometry, cylinder, head) : 0;
      if (status == 0) status = target.WriteTrack(cylinder, head, at);
      if (status == 0 && verify) {
        std::vector<uint8_t> back(track_bytes);
        status = target.ReadTrack(cylinder, head, back.data());
        // Data that reads back without an error but differs gets a nonzero status, so it takes the
        // same error path as a failed transfer.
        if (status == 0 && std::memcmp(back.data(), at, track_bytes) != 0) status = 0x10;
      }
      if (status != 0) {
        ErrLine(DeviceErrorText(DosErrorOfStatus(status), true, target.drive()));
        // Earlier tracks may already have been overwritten by now, and nothing restores them.
        ErrLine("Target diskette may be unusable");
        return kFatal;
      }
    }
  }
  return kCopied;
}

}  // namespace

int DiskcopyMain(platform::Machine&) {
  SetCtrlCExitCode(kCtrlCStop);
  const CommandLine line = ParseCommandLine(CommandTail());
  if (const Switch* unknown = line.Unknown({"1", "V"})) {
    ErrLine(std::string(kInvalidSwitch) + " - /" + unknown->name);
    return kSetupError;
  }
  const std::optional<DiskettePair> pair = ParseDiskettePair(line);
  if (!pair) return kSetupError;
  const uint8_t heads = line.Has("1") ? 1 : 2;
  int result = kCopied;
  do {
    result = CopyOnce(*pair, heads, line.Has("V"));
    OutLine();
  } while (result != kSetupError && AskYesNo("Copy another diskette (Y/N)? "));
  return result;
}

}  // namespace korvane::dos_commands
