#include <cctype>

#include "command/builtins.h"
#include "command/file_search.h"
#include "platform/dos/dos_error.h"
#include "platform/machine.h"

namespace korvane::command {

bool DriveReady(CommandContext& c, uint8_t drive) {
  char directory[64];
  platform::DosStatus ready =
      c.shell.machine().dos().GetCurrentDirectory(static_cast<uint8_t>(drive + 1), directory);
  if (ready.ok()) return true;
  // A drive without its diskette has been asked about already.
  if (!platform::IsCriticalError(ready.error)) WriteLine(c.streams, message::kInvalidDrive);
  return false;
}

namespace {

// The drive a path names (0 = A), or the current one; false after the
// message when no such drive is there.
bool DriveOf(CommandContext& c, std::string_view path, uint8_t& drive) {
  platform::Dos& dos = c.shell.machine().dos();
  drive = dos.GetCurrentDrive();
  if (path.size() >= 2 && path[1] == ':') {
    if (!std::isalpha(static_cast<unsigned char>(path[0]))) {
      WriteLine(c.streams, message::kInvalidDrive);
      return false;
    }
    drive = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(path[0])) - 'A');
  }
  return DriveReady(c, drive);
}

// The one parameter of MD, RD and TYPE; false after the message otherwise.
bool OneParameter(CommandContext& c, std::string& parameter) {
  if (!AtMostOneParameter(c, parameter)) return false;
  if (parameter.empty()) {
    WriteLine(c.streams, message::kRequiredParameter);
    return false;
  }
  return true;
}

}  // namespace

void Builtins::ChangeDirectory(CommandContext& c) {
  platform::Dos& dos = c.shell.machine().dos();
  std::string path;
  if (!AtMostOneParameter(c, path)) return;
  uint8_t drive = 0;
  if (!DriveOf(c, path, drive)) return;
  if (path.empty() || (path.size() == 2 && path[1] == ':')) {
    char directory[64] = {};
    (void)dos.GetCurrentDirectory(static_cast<uint8_t>(drive + 1), directory);
    WriteLine(c.streams, std::string(1, static_cast<char>('A' + drive)) + ":\\" + directory);
    return;
  }
  if (!dos.ChangeDirectory(path.c_str()).ok()) WriteLine(c.streams, message::kInvalidDirectory);
}

void Builtins::MakeDirectory(CommandContext& c) {
  std::string path;
  if (!OneParameter(c, path)) return;
  uint8_t drive = 0;
  if (!DriveOf(c, path, drive)) return;
  if (!c.shell.machine().dos().MakeDirectory(path.c_str()).ok())
    WriteLine(c.streams, "Unable to create directory");
}

void Builtins::RemoveDirectory(CommandContext& c) {
  std::string path;
  if (!OneParameter(c, path)) return;
  uint8_t drive = 0;
  if (!DriveOf(c, path, drive)) return;
  if (!c.shell.machine().dos().RemoveDirectory(path.c_str()).ok())
    WriteLine(c.streams, "Invalid path, not directory,\r\nor directory not empty");
}

void Builtins::Delete(CommandContext& c) {
  platform::Dos& dos = c.shell.machine().dos();
  SplitArguments split = SplitSwitches(c.arguments);
  bool ask_each = false;
  for (const std::string& s : split.switches) {
    if (s != "P") {
      WriteLine(c.streams, InvalidSwitch(s));
      return;
    }
    ask_each = true;
  }
  if (split.parameters.empty()) {
    WriteLine(c.streams, message::kRequiredParameter);
    return;
  }
  if (split.parameters.size() > 1) {
    WriteLine(c.streams, message::kTooManyParameters);
    return;
  }
  std::string pattern = split.parameters[0];
  uint8_t drive = 0;
  if (!DriveOf(c, pattern, drive)) return;
  // A directory stands for all its files, as on DOS.
  if (!HasWildcards(pattern) && IsDirectory(dos, pattern)) pattern = Joined(pattern, "*.*");
  std::string name = NamePart(pattern);
  if (name.find('.') == std::string::npos) name += ".*";
  std::string base = name.substr(0, name.find('.'));
  std::string ext = name.substr(name.find('.') + 1);
  auto all = [](const std::string& part) {
    return part.find_first_not_of('?') == std::string::npos || part == "*";
  };
  std::string directory = DirectoryPart(pattern);
  if (!ask_each && all(base) && all(ext)) {
    WriteLine(c.streams, "All files in directory will be deleted!");
    if (!AskYesNoLine(c.streams, "Are you sure (Y/N)?")) return;
  }
  std::vector<FoundEntry> entries = FindEntries(dos, Joined(directory, name), 0);
  if (entries.empty()) {
    WriteLine(c.streams, message::kFileNotFound);
    return;
  }
  for (const FoundEntry& entry : entries) {
    std::string path = Joined(directory, entry.name);
    if (ask_each) {
      std::string shown = FullPath(dos, path);
      if (!AskYesNo(c.streams, shown + ",    Delete (Y/N)?")) continue;
    }
    platform::DosStatus deleted = dos.Delete(path.c_str());
    if (deleted.ok()) continue;
    ReportFileError(c.streams, deleted.error);
    // After "Abort, Retry, Fail?" the drive is not asked again for each file.
    if (platform::IsCriticalError(deleted.error)) return;
  }
}

void Builtins::Rename(CommandContext& c) {
  platform::Dos& dos = c.shell.machine().dos();
  SplitArguments split = SplitSwitches(c.arguments);
  if (!split.switches.empty()) {
    WriteLine(c.streams, InvalidSwitch(split.switches[0]));
    return;
  }
  if (split.parameters.size() < 2) {
    WriteLine(c.streams, message::kRequiredParameter);
    return;
  }
  if (split.parameters.size() > 2) {
    WriteLine(c.streams, message::kTooManyParameters);
    return;
  }
  const std::string& old_pattern = split.parameters[0];
  const std::string& new_pattern = split.parameters[1];
  uint8_t drive = 0;
  if (!DriveOf(c, old_pattern, drive)) return;
  if (new_pattern.find_first_of(":\\") != std::string::npos) {
    WriteLine(c.streams, "Invalid parameter");
    return;
  }
  std::string directory = DirectoryPart(old_pattern);
  std::vector<FoundEntry> entries = FindEntries(dos, old_pattern, 0);
  bool failed = entries.empty();
  for (const FoundEntry& entry : entries) {
    std::string from = Joined(directory, entry.name);
    std::string to = Joined(directory, NameFromPattern(entry.name, new_pattern));
    if (!dos.Rename(from.c_str(), to.c_str()).ok()) failed = true;
  }
  if (failed) WriteLine(c.streams, "Duplicate file name or file not found");
}

void Builtins::Type(CommandContext& c) {
  platform::Dos& dos = c.shell.machine().dos();
  std::string path;
  if (!OneParameter(c, path)) return;
  if (HasWildcards(path)) {
    WriteLine(c.streams, "Invalid filename or file not found");
    return;
  }
  // The null device holds nothing to show.
  if (IsDevice(path, "NUL")) return;
  uint8_t drive = 0;
  if (!DriveOf(c, path, drive)) return;
  auto handle = dos.Open(path.c_str(), 0);
  if (!handle.ok()) {
    WriteLine(c.streams, handle.error == platform::kErrorAccessDenied
                             ? std::string(message::kAccessDenied)
                             : std::string(message::kFileNotFound));
    return;
  }
  char block[4096];
  for (;;) {
    auto got = dos.Read(handle.value, block, sizeof block);
    if (!got.ok() || got.value == 0) break;
    if (c.shell.CtrlCPressed()) {
      (void)c.streams.out->Write("^C\r\n");
      break;
    }
    std::string_view text(block, got.value);
    size_t end = text.find(static_cast<char>(kCtrlZ));
    if (!c.streams.out->Write(text.substr(0, end))) break;
    if (end != std::string_view::npos) break;
  }
  (void)dos.Close(handle.value);
}

}  // namespace korvane::command
