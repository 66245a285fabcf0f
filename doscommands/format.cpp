/*
 * Formats diskettes one after another: it validates the command line once, then loops over prompt,
 * media check, format, optional system copy, label and space report until the user declines
 * another. The checks before the loop return before a diskette is asked for. Within the loop the
 * order matters: the system file and label go on after FormatDiskette, and SpaceReport comes last
 * so that it counts from the finished FAT.
 */
#include <cstdio>
#include <string>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/diskette_format.h"
#include "doscommands/diskette_sectors.h"
#include "doscommands/fat_volume.h"
#include "doscommands/file_work.h"
#include "doscommands/messages.h"
#include "doscommands/system_file.h"
#include "doscommands/volume_label.h"
#include "platform/machine.h"
#include "shell/formatting/format_tracks.h"
#include "shell/formatting/system_area.h"

namespace korvane::dos_commands {
namespace {

constexpr int kFormatted = kFormatExitDone;
constexpr int kStopped = kFormatExitStopped;
constexpr int kFatal = kFormatExitFatal;

// The media index that the size switches ask for (0: the drive's own),
// -1 after the message when they ask for what Format cannot lay down.
int AskedMedia(const CommandLine& line) {
  if (line.Has("1") || line.Has("8")) return -1;
  if (line.Has("4")) return 1;
  if (const Switch* size = line.Find("F")) {
    const std::string& v = size->value;
    if (v == "360" || v == "360K" || v == "360KB") return 1;
    if (v == "720" || v == "720K" || v == "720KB") return 3;
    if (v == "1.2" || v == "1.2M" || v == "1.2MB" || v == "1200") return 2;
    if (v == "1.44" || v == "1.44M" || v == "1.44MB" || v == "1440") return 4;
    return -1;
  }
  const Switch* tracks = line.Find("T");
  const Switch* sectors = line.Find("N");
  // /T and /N are taken only as a pair: with neither the answer is 0, and one alone is refused.
  if (tracks == nullptr && sectors == nullptr) return 0;
  if (tracks == nullptr || sectors == nullptr) return -1;
  // Entry 0 is skipped because 0 means the drive's own size. The comparison is of text, so an
  // entry with lastCylinder 79 and 9 sectors per track answers to 80 and 9, but not to 080 and 9.
  for (int index = 1; index <= 4; ++index) {
    const MediaEntry& media = kMediaTable[index];
    if (std::to_string(media.lastCylinder + 1) == tracks->value &&
        std::to_string(media.sectorsPerTrack) == sectors->value) {
      return index;
    }
  }
  return -1;
}

// Copies the system file onto the new diskette; false after the message.
bool TransferSystem(uint8_t drive) {
  const std::optional<std::string> system = SystemFile();
  if (!system) {
    ErrLine("Cannot find System Files");
    return false;
  }
  const std::string target = std::string(1, static_cast<char>('A' + drive)) + ":\\COMMAND.COM";
  const platform::DosStatus copied = CopyFile(*system, target);
  if (!copied.ok()) {
    ErrLine(copied.error == kDiskFull ? kInsufficientDiskSpace : ErrorText(copied.error));
    return false;
  }
  OutLine("System transferred");
  return true;
}

// Counts the clusters by their FAT entries and multiplies each count by the cluster size. If the
// sectors or the volume cannot be read it prints nothing, and the caller's exit code is
// unaffected.
void SpaceReport(uint8_t drive) {
  auto sectors = DisketteSectors::Of(drive);
  if (!sectors) return;
  auto volume = FatVolume::Read(*sectors);
  if (!volume.ok()) return;
  const platform::Fat12Layout& layout = volume.value.layout();
  uint32_t free_units = 0, bad = 0, used = 0;
  // Cluster numbers start at 2, so a volume of 354 clusters has entries 2 to 355.
  for (uint16_t c = 2; c < layout.clusters + 2u; ++c) {
    const uint16_t value = volume.value.Fat(c);
    if (value == platform::kFreeCluster) {
      ++free_units;
    } else if (value == platform::kBadCluster) {
      ++bad;
    } else {
      // Chain links and end marks both land here, so each cluster of a file counts once.
      ++used;
    }
  }
  const uint32_t unit = layout.cluster_bytes();
  auto figure = [](uint32_t value, const char* text) {
    char line[80];
    std::snprintf(line, sizeof line, "%11lu %s", static_cast<unsigned long>(value), text);
    OutLine(line);
  };
  OutLine();
  figure(layout.clusters * unit, "bytes total disk space");
  if (used > 0) figure(used * unit, "bytes used by system");
  if (bad > 0) figure(bad * unit, "bytes in bad sectors");
  figure(free_units * unit, "bytes available on disk");
  OutLine();
  figure(unit, "bytes in each allocation unit.");
  figure(free_units, "allocation units available on disk.");
  OutLine();
}

}  // namespace

int FormatMain(platform::Machine&) {
  // Set before the first prompt, so that Ctrl+C there already ends with this code.
  SetCtrlCExitCode(kStopped);
  const CommandLine line = ParseCommandLine(CommandTail());
  if (!CheckLine(line, {"V", "Q", "U", "F", "B", "S", "T", "N", "1", "4", "8"}, 1, 1)) {
    return kFatal;
  }
  const std::string& given = line.parameters[0];
  if (given.size() != 2 || given[1] != ':' || !DriveExists(given)) {
    ErrLine(kInvalidDrive);
    return kFatal;
  }
  const uint8_t drive = DriveOf(given);
  const char letter = static_cast<char>('A' + drive);
  std::optional<DisketteSectors> sectors = DisketteSectors::Of(drive);
  if (!sectors) {
    // A fixed disk here is a host directory: FORMAT would wipe the host's
    // files, so it refuses as DOS does for drives it cannot format.
    ErrLine(std::string("Format not supported on drive ") + letter + ":");
    return kFatal;
  }
  const int asked = AskedMedia(line);
  if (asked < 0) {
    ErrLine("Parameters not supported by drive");
    return kFatal;
  }
  std::optional<std::string> label;
  // A bare /V leaves label unset, so the user is asked for one after each format; a label given
  // here is reused for every diskette in the loop.
  if (const Switch* v = line.Find("V"); v != nullptr && !v->value.empty()) {
    label = CheckLabel(v->value);
    if (!label) {
      ErrLine("Invalid characters in volume label");
      return kFatal;
    }
  }
  int result = kFormatted;
  do {
    OutLine(std::string("Insert new diskette for drive ") + letter + ":");
    Out("and press ENTER when ready...");
    // Only the low byte, the character, is compared; keys other than ENTER are read and dropped.
    while ((dos_commands::ReadKey() & 0xFF) != '\r') {
    }
    OutLine();
    OutLine();
    sectors->TakeOver();
    const uint16_t drive_index = MediaIndexOf(sectors->unit());
    const uint16_t index = asked > 0 ? static_cast<uint16_t>(asked) : drive_index;
    // A drive whose media index is 0 is refused, as is a size with more sectors than the drive's
    // own; a smaller size passes.
    if (drive_index == 0 ||
        kMediaTable[index].totalSectors > kMediaTable[drive_index].totalSectors) {
      ErrLine("Parameters not supported by drive");
      return kFatal;
    }
    bool quick = false;
    if (line.Has("Q")) {
      OutLine("Checking existing disk format.");
      auto existing = FatVolume::Read(*sectors);
      // A quick format needs a readable volume with the same sector count as the one asked for;
      // otherwise the full format is done.
      quick =
          existing.ok() && existing.value.layout().total_sectors == kMediaTable[index].totalSectors;
      if (!quick) OutLine("Existing format differs from that specified.");
    }
    result = FormatDiskette(sectors->unit(), index, quick ? FormatKind::kQuick : FormatKind::kFull);
    if (result != kFormatted) return result;
    // Copied before the space report, so its clusters show as used.
    if (line.Has("S") && !TransferSystem(drive)) return kFatal;
    std::string this_label;
    if (label) {
      this_label = *label;
    } else {
      for (;;) {
        OutLine();
        const std::string typed = AskLine("Volume label (11 characters, ENTER for none)? ", 11);
        const std::optional<std::string> checked = CheckLabel(typed);
        if (checked) {
          this_label = *checked;
          break;
        }
        OutLine("Invalid characters in volume label");
      }
    }
    if (!this_label.empty()) {
      // Read afresh because the format has replaced what was on the diskette, so the volume read
      // for /Q no longer describes it.
      auto volume = FatVolume::Read(*sectors);
      if (volume.ok() && SetVolumeLabel(volume.value, this_label)) (void)volume.value.Flush();
    }
    SpaceReport(drive);
  } while (AskYesNo("Format another (Y/N)?"));
  return result;
}

}  // namespace korvane::dos_commands
