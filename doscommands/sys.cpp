/*
 * Copies one COMMAND.COM to the root of the target drive and reports the outcome. The line is
 * checked first, then the source is settled as an optional path, and the copy starts only when
 * that path is present and is not the destination itself. A failure prints its message and returns
 * 1.
 */
#include <string>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/diskette_sectors.h"
#include "doscommands/file_work.h"
#include "doscommands/messages.h"
#include "doscommands/system_file.h"
#include "platform/machine.h"

namespace korvane::dos_commands {

// This PC starts with its command interpreter alone: the system that SYS
// puts on a disk is COMMAND.COM, from the directory given, else the PC's own.
int SysMain(platform::Machine&) {
  const CommandLine line = ParseCommandLine(CommandTail());
  if (!CheckLine(line, {}, 1, 2)) return 1;
  const std::string& target = line.parameters.back();
  if (target.size() != 2 || target[1] != ':' || !DriveExists(target)) {
    ErrLine(kInvalidDrive);
    return 1;
  }
  std::optional<std::string> system;
  if (line.parameters.size() == 2) {
    const std::string& source = line.parameters[0];
    if (!DriveExists(source)) {
      ErrLine(kInvalidDrive);
      return 1;
    }
    // A given directory that lacks the file is not made good by SystemFile(): `system` stays empty
    // and the command stops below.
    const std::string candidate = JoinPath(source, "COMMAND.COM");
    if (Exists(candidate)) system = candidate;
  } else {
    system = SystemFile();
  }
  if (!system) {
    ErrLine("No system on default drive");
    return 1;
  }
  const uint8_t drive = DriveOf(target);
  if (auto sectors = DisketteSectors::Of(drive)) sectors->Claim();
  const std::string destination = target + "\\COMMAND.COM";
  if (platform::TheMachine().dos().SameFile(system->c_str(), destination.c_str())) {
    ErrLine("File cannot be copied onto itself");
    return 1;
  }
  const platform::DosStatus copied = CopyFile(*system, destination);
  if (!copied.ok()) {
    // A full disk is tested first to get its own wording; device errors come next because their
    // text also needs the drive.
    if (copied.error == kDiskFull) {
      ErrLine("No room for system on destination disk");
    } else if (platform::IsCriticalError(copied.error)) {
      ErrLine(DeviceErrorText(copied.error, true, drive));
    } else {
      ErrLine(ErrorText(copied.error));
    }
    return 1;
  }
  OutLine("System transferred");
  return 0;
}

}  // namespace korvane::dos_commands
