#include <cstdio>
#include <string>
#include <vector>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/file_work.h"
#include "doscommands/messages.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

// XCOPY's exit codes.
constexpr int kCtrlCStop = 2;
constexpr int kCopied = 0;
constexpr int kNoFiles = 1;
constexpr int kSetupError = 4;
constexpr int kWriteError = 5;

struct XcopyOptions {
  bool archive_only = false;       // /A or /M
  bool clear_archive = false;      // /M
  std::optional<uint16_t> since;   // /D:date
  bool ask = false;                // /P
  bool subdirectories = false;     // /S
  bool empty_directories = false;  // /E
  bool verify = false;             // /V
};

// What a step of the copy answers: go on, or stop with this exit code
// once its message is out.
constexpr int kGoOn = -1;

class Xcopy {
 public:
  Xcopy(XcopyOptions options, std::string pattern, std::string target_name)
      : options_(options), pattern_(std::move(pattern)), target_name_(std::move(target_name)) {}

  // Copies the chosen files of `source` (a directory as given: empty, or
  // ending in \ or :) into `target`, made when a file goes there (or at once
  // under /E), and under /S those of its subdirectories.
  int CopyTree(const std::string& source, const std::string& target) {
    if (top_target_.empty()) top_target_ = FullPath(target);
    if (options_.empty_directories) {
      if (int stop = MakeTarget(target); stop != kGoOn) return stop;
    }
    auto files = FindEntries(source + pattern_, 0);
    if (files.ok()) {
      for (const FoundEntry& file : files.value) {
        if (int stop = CopyOne(source, file, target); stop != kGoOn) return stop;
      }
    }
    if (!options_.subdirectories) return kGoOn;
    auto directories =
        FindEntries(source + "*.*", platform::kAttributeDirectory | platform::kSearchOnlyMatching);
    if (!directories.ok()) return kGoOn;
    platform::Dos& dos = platform::TheMachine().dos();
    for (const FoundEntry& directory : directories.value) {
      if ((directory.attributes & platform::kAttributeDirectory) == 0) continue;
      // The target itself, reached through another drive letter, is not
      // copied into itself again and again.
      const std::string from = source + directory.name;
      if (!top_target_.empty() && dos.SameFile(from.c_str(), top_target_.c_str())) continue;
      const int stop = CopyTree(source + directory.name + "\\", JoinPath(target, directory.name));
      if (stop != kGoOn) return stop;
    }
    return kGoOn;
  }

  int copied() const { return copied_; }

  // Writes the files read so far.
  int Flush() {
    platform::Dos& dos = platform::TheMachine().dos();
    std::string made;
    for (const Pending& pending : batch_) {
      if (pending.directory != made) {
        if (int stop = MakeTarget(pending.directory); stop != kGoOn) return stop;
        made = pending.directory;
      }
      platform::DosStatus status =
          WriteWholeFile(pending.to, pending.contents, pending.file.stamp, 0);
      if (status.ok() && options_.verify) {
        auto back = ReadWholeFile(pending.to);
        if (!back.ok() || back.value != pending.contents) status.error = platform::kErrorWriteFault;
      }
      if (!status.ok()) {
        ErrLine(status.error == kDiskFull ? kInsufficientDiskSpace : ErrorText(status.error));
        return status.error == kDiskFull ? kSetupError : kWriteError;
      }
      if (options_.clear_archive) {
        (void)dos.SetAttributes(
            pending.from.c_str(),
            static_cast<uint8_t>(pending.file.attributes & ~platform::kAttributeArchive));
      }
      ++copied_;
    }
    batch_.clear();
    batch_bytes_ = 0;
    return kGoOn;
  }

 private:
  bool Selected(const FoundEntry& file) const {
    if (options_.archive_only && (file.attributes & platform::kAttributeArchive) == 0) {
      return false;
    }
    return !options_.since || file.stamp.date >= *options_.since;
  }

  // Makes the target directory when it is missing.
  static int MakeTarget(const std::string& target) {
    if (IsDirectory(target) || MakeDirectories(target)) return kGoOn;
    ErrLine("Unable to create directory");
    return kSetupError;
  }

  // Reads one chosen file into the batch, which is written once it holds
  // as much as the PC's memory would.
  int CopyOne(const std::string& source, const FoundEntry& file, const std::string& target) {
    if (!Selected(file)) return kGoOn;
    const std::string from = source + file.name;
    if (options_.ask && !AskYesNo(from + " (Y/N)?")) return kGoOn;
    const std::string name =
        target_name_.empty() ? file.name : ApplyNamePattern(file.name, target_name_);
    const std::string to = JoinPath(target, name);
    if (Exists(to) && platform::TheMachine().dos().SameFile(from.c_str(), to.c_str())) {
      ErrLine("File cannot be copied onto itself");
      return kSetupError;
    }
    if (!options_.ask) OutLine(from);
    auto contents = ReadWholeFile(from);
    if (!contents.ok()) {
      ErrLine(ErrorText(contents.error));
      return kWriteError;
    }
    batch_bytes_ += contents.value.size();
    batch_.push_back({from, target, to, file, std::move(contents.value)});
    return batch_bytes_ >= kBatchBytes ? Flush() : kGoOn;
  }

  // A file read and not yet written.
  struct Pending {
    std::string from;
    std::string directory;
    std::string to;
    FoundEntry file;
    std::string contents;
  };
  // About what a PC's memory holds for XCOPY after DOS and the program.
  static constexpr size_t kBatchBytes = 0x60000;

  XcopyOptions options_;
  std::string pattern_;
  std::string target_name_;
  std::string top_target_;
  std::vector<Pending> batch_;
  size_t batch_bytes_ = 0;
  int copied_ = 0;
};

void CopiedLine(int count) {
  char text[40];
  std::snprintf(text, sizeof text, "%7d File(s) copied", count);
  OutLine(text);
}

// True when the target path lies inside the source directory's tree.
bool Inside(const std::string& target, const std::string& source) {
  std::string root = source;
  if (root.back() != '\\') root += '\\';
  std::string path = target;
  if (path.back() != '\\') path += '\\';
  return path.compare(0, root.size(), root) == 0;
}

// Where the copies go: an existing directory, a name that ends in \, or a
// name that the user says is a directory; else a file name (with wildcards,
// a pattern of names) in its directory.
std::pair<std::string, std::string> ChooseTarget(const std::string& target) {
  if (target.empty()) return {FullPath("."), ""};
  if (IsDirectory(target) || target.back() == '\\' || target.back() == ':') return {target, ""};
  const SplitName split = Split(target);
  const std::string directory = split.directory.empty() ? FullPath(".") : split.directory;
  if (HasWildcards(split.name)) return {directory, split.name};
  OutLine("Does " + target + " specify a file name");
  OutLine("or directory name on the target");
  Out("(F = file, D = directory)?");
  char answer = 0;
  while (answer != 'F' && answer != 'D') answer = static_cast<char>(ReadKey() & 0xDF);
  OutLine(std::string(1, answer));
  if (answer == 'D') return {target, ""};
  return {directory, split.name};
}

}  // namespace

int XcopyMain(platform::Machine&) {
  SetCtrlCExitCode(kCtrlCStop);
  const CommandLine line = ParseCommandLine(CommandTail());
  if (const Switch* unknown = line.Unknown({"A", "M", "D", "P", "S", "E", "V", "W"})) {
    ErrLine(std::string(kInvalidSwitch) + " - /" + unknown->name);
    return kSetupError;
  }
  if (line.parameters.empty() || line.parameters.size() > 2) {
    ErrLine("Invalid number of parameters");
    return kSetupError;
  }
  XcopyOptions options;
  options.clear_archive = line.Has("M");
  options.archive_only = line.Has("A") || options.clear_archive;
  options.ask = line.Has("P");
  options.subdirectories = line.Has("S");
  options.empty_directories = options.subdirectories && line.Has("E");
  options.verify = line.Has("V");
  if (const Switch* date = line.Find("D")) {
    options.since = ParseDate(date->value);
    if (!options.since) {
      ErrLine("Invalid date");
      return kSetupError;
    }
  }
  const std::string& source = line.parameters[0];
  const std::string target = line.parameters.size() > 1 ? line.parameters[1] : std::string();
  if (!DriveExists(source) || !DriveExists(target)) {
    ErrLine(kInvalidDrive);
    return kSetupError;
  }

  // The source: a directory means all its files.
  std::string source_directory;
  std::string pattern;
  if (IsDirectory(source) && !HasWildcards(source)) {
    source_directory = JoinPath(FullPath(source), "");
    pattern = "*.*";
  } else {
    const SplitName split = Split(source);
    source_directory = split.directory.empty() ? "" : split.directory;
    pattern = split.name.empty() ? "*.*" : split.name;
  }
  auto first = FindEntries(source_directory + pattern, 0);
  if (!options.subdirectories && (!first.ok() || first.value.empty())) {
    ErrLine(std::string(kFileNotFound) + " - " + source);
    CopiedLine(0);
    return kNoFiles;
  }

  const auto [target_directory, target_name] = ChooseTarget(target);
  if (options.subdirectories && Inside(FullPath(target_directory), FullPath(source_directory))) {
    ErrLine("Cannot perform a cyclic copy");
    return kSetupError;
  }
  if (line.Has("W")) PressAnyKey("Press any key to begin copying file(s)");
  OutLine("Reading source file(s)...");

  Xcopy copy(options, pattern, target_name);
  int stop = copy.CopyTree(source_directory, target_directory);
  if (stop == kGoOn) stop = copy.Flush();
  if (stop != kGoOn) {
    CopiedLine(copy.copied());
    return stop;
  }
  if (copy.copied() == 0 && options.subdirectories && (!first.ok() || first.value.empty())) {
    ErrLine(std::string(kFileNotFound) + " - " + source);
  }
  CopiedLine(copy.copied());
  return copy.copied() == 0 ? kNoFiles : kCopied;
}

}  // namespace korvane::dos_commands
