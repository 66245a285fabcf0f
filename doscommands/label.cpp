/*
 * Sets, replaces or removes a diskette's volume label. The label comes from the raw command tail
 * or, when none is given, from a prompt that first shows the current label and serial number. The
 * change is made on a FatVolume read from the diskette and then flushed; a failure on the way
 * returns 1. Declining to remove a label returns 0 with nothing changed.
 */
#include <string>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/diskette_sectors.h"
#include "doscommands/fat_volume.h"
#include "doscommands/file_work.h"
#include "doscommands/messages.h"
#include "doscommands/volume_info.h"
#include "doscommands/volume_label.h"
#include "platform/machine.h"

namespace korvane::dos_commands {

int LabelMain(platform::Machine&) {
  const std::string tail = CommandTail();
  const CommandLine line = ParseCommandLine(tail);
  if (!line.switches.empty()) {
    ErrLine(std::string(kInvalidSwitch) + " - /" + line.switches[0].name);
    return 1;
  }
  // The label may hold blanks: everything after the drive is the label.
  std::string rest = tail;
  while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
  std::string drive_text;
  // A colon in second place marks a drive: B:WORK DISK gives B: and WORK DISK. Without one,
  // drive_text stays empty and the whole text is the label.
  if (rest.size() >= 2 && rest[1] == ':') {
    drive_text = rest.substr(0, 2);
    rest.erase(0, 2);
  }
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
  while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
  if (!DriveExists(drive_text)) {
    ErrLine(kInvalidDrive);
    return 1;
  }
  const uint8_t drive = DriveOf(drive_text);
  const char letter = static_cast<char>('A' + drive);
  std::optional<DisketteSectors> sectors = DisketteSectors::Of(drive);
  if (sectors) sectors->Claim();

  std::optional<std::string> label;
  if (!rest.empty()) {
    label = CheckLabel(rest);
    if (!label) {
      ErrLine("Invalid characters in volume label");
      return 1;
    }
  } else {
    const VolumeInfo info = ReadVolumeInfo(drive);
    if (info.label) {
      OutLine(std::string(" Volume in drive ") + letter + " is " + *info.label);
    } else {
      OutLine(std::string(" Volume in drive ") + letter + " has no label");
    }
    if (info.serial) OutLine(" Volume Serial Number is " + SerialText(*info.serial));
    for (;;) {
      const std::string typed = AskLine("Volume label (11 characters, ENTER for none)? ", 11);
      label = CheckLabel(typed);
      if (label) break;
      OutLine("Invalid characters in volume label");
    }
    // An empty answer asks for removal. With no label there is nothing to remove, and with one the
    // user must confirm before the empty label goes on to SetVolumeLabel.
    if (label->empty()) {
      if (!info.label) return 0;
      OutLine();
      if (!AskYesNo("Delete current volume label (Y/N)? ")) return 0;
    }
  }
  // Tested only here, so a drive without sectors can still show its label first.
  if (!sectors) {
    // A host directory keeps no volume entry that DOS could write.
    ErrLine("Cannot make directory entry");
    return 1;
  }
  auto volume = FatVolume::Read(*sectors);
  if (!volume.ok()) {
    ErrLine(DeviceErrorText(volume.error, false, drive));
    return 1;
  }
  if (!SetVolumeLabel(volume.value, *label)) {
    ErrLine("Cannot make directory entry");
    return 1;
  }
  // SetVolumeLabel's success is not enough; a nonzero status from Flush still ends in an error.
  if (const uint8_t status = volume.value.Flush(); status != 0) {
    ErrLine(DeviceErrorText(DosErrorOfStatus(status), true, drive));
    return 1;
  }
  return 0;
}

}  // namespace korvane::dos_commands
