/*
 * Brings files back from a numbered set of backup disks. RestoreMain turns the switches and target
 * into options, a directory and a name pattern, then Restore::Run asks for the disks in order. For
 * each it decodes the control file, loads the data file and passes the listed parts to Take, which
 * collects the bytes and writes a file once its last part has arrived. The disk marked as last
 * ends the run.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "doscommands/backup_set.h"
#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/diskette_sectors.h"
#include "doscommands/file_work.h"
#include "doscommands/messages.h"
#include "platform/dos/dos_names.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

// RESTORE's exit codes.
constexpr int kCtrlCStop = 3;
constexpr int kRestored = 0;
constexpr int kNothingFound = 1;
constexpr int kSetupError = 4;

struct RestoreOptions {
  bool subdirectories = false;     // /S
  bool ask = false;                // /P
  bool changed = false;            // /M
  bool missing = false;            // /N
  std::optional<uint16_t> before;  // /B:date
  std::optional<uint16_t> after;   // /A:date
  bool list_only = false;          // /D
};

std::string NumberText(uint8_t number) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u", number);
  return text;
}

// Holds the state of one run. taking_ and contents_ carry a file from one part to the next, also
// across disks, so a file's parts must reach Take in order. options_ is a reference, so the
// caller's RestoreOptions must outlive the object.
class Restore {
 public:
  Restore(uint8_t source_drive, uint8_t target_drive, std::string directory,
          platform::FcbName pattern, const RestoreOptions& options)
      : source_drive_(source_drive),
        target_drive_(target_drive),
        directory_(std::move(directory)),
        pattern_(pattern),
        options_(options) {}

  int Run() {
    uint8_t number = 1;
    for (;;) {
      auto control = InsertDisk(number);
      if (!control) return number == 1 ? kNothingFound : kSetupError;
      if (number == 1) {
        const uint16_t d = control->backup_date;
        char text[64];
        // The date is packed with the day in the low 5 bits, the month in the next 4 and the years
        // since 1980 above them: 5221 prints as 03-05-1990.
        std::snprintf(text, sizeof text, "*** Files were backed up %02u-%02u-%04u ***",
                      (d >> 5) & 15u, d & 31u, (d >> 9) + 1980u);
        OutLine(text);
        OutLine();
        OutLine(std::string("*** ") + (options_.list_only ? "Listing" : "Restoring") +
                " files from drive " + SourceLetter() + ": ***");
      }
      OutLine("Diskette: " + NumberText(number));
      auto data = ReadWholeFile(JoinPath(SourceRoot(), DataName(number)));
      if (!data.ok()) {
        ErrLine(ErrorText(data.error));
        return kSetupError;
      }
      for (const BackupPart& part : control->parts) {
        // Any code but kRestored ends the whole run; a part that was skipped also returns
        // kRestored.
        if (int stop = Take(part, data.value); stop != kRestored) return stop;
      }
      if (control->last_disk) break;
      ++number;
    }
    if (restored_ == 0) {
      OutLine();
      OutLine("WARNING! No files were found to restore");
      return kNothingFound;
    }
    return kRestored;
  }

 private:
  std::string SourceLetter() const {
    return std::string(1, static_cast<char>('A' + source_drive_));
  }

  // Where the backup's files lie on the backup disk: the root of a
  // diskette, \BACKUP of another disk.
  std::string SourceRoot() const {
    return SourceLetter() + (DisketteSectors::Of(source_drive_) ? ":\\" : ":\\BACKUP");
  }

  // Asks for diskette `number` until the one inserted is that one.
  std::optional<BackupControl> InsertDisk(uint8_t number) {
    for (;;) {
      OutLine();
      OutLine("Insert backup diskette " + NumberText(number) + " in drive " + SourceLetter() + ":");
      PressAnyKey();
      if (auto sectors = DisketteSectors::Of(source_drive_)) sectors->TakeOver();
      auto bytes = ReadWholeFile(JoinPath(SourceRoot(), ControlName(number)));
      std::optional<BackupControl> control;
      if (bytes.ok()) {
        control = DecodeControl(std::vector<uint8_t>(bytes.value.begin(), bytes.value.end()));
      }
      if (control && control->disk_number == number) return control;
      // Only a missing or unreadable control file on disk 1 ends the prompting. The same on a
      // later disk, or a wrong disk number, brings the prompt back.
      if (number == 1 && !control) {
        ErrLine("Source does not contain backup files");
        return std::nullopt;
      }
      OutLine("Diskette is out of sequence");
      OutLine("Replace diskette or continue if OK");
    }
  }

  // Decides whether a file is restored, going from tests on the part's own path and date to a
  // lookup of the existing target, and only then to a question to the user.
  bool Chosen(const BackupPart& part) {
    const SplitName split = Split(part.path);
    std::string place =
        std::string(1, static_cast<char>('A' + target_drive_)) + ":" + split.directory;
    if (place.size() > 3) place.pop_back();
    const bool here = place == directory_;
    // The added backslash stops C:\DOS from taking in C:\DOSX.
    const std::string below = directory_.size() == 3 ? directory_ : directory_ + "\\";
    const bool under = place.compare(0, below.size(), below) == 0;
    if (!(here || (options_.subdirectories && under))) return false;
    if (!platform::MatchesPattern(pattern_, platform::ToFcbName(split.name))) return false;
    // Packed dates order like plain numbers because the year is in the top bits. Both limits are
    // inclusive.
    if (options_.before && part.date > *options_.before) return false;
    if (options_.after && part.date < *options_.after) return false;
    const std::string target = Target(part);
    auto attributes = platform::TheMachine().dos().GetAttributes(target.c_str());
    if (options_.missing && attributes.ok()) return false;
    // A target that does not exist passes /M; an existing one must have its archive bit set.
    if (options_.changed && attributes.ok() &&
        (attributes.value & platform::kAttributeArchive) == 0) {
      return false;
    }
    // /P asks only about an existing target that is read-only or newer than the backup. If its
    // directory entry cannot be found, newer stays false.
    if (options_.ask && attributes.ok()) {
      const bool read_only = (attributes.value & platform::kAttributeReadOnly) != 0;
      bool newer = false;
      auto found = FindEntries(target, kEverything);
      if (found.ok() && !found.value.empty()) {
        const platform::FileStamp now = found.value.front().stamp;
        newer = now.date > part.date || (now.date == part.date && now.time > part.time);
      }
      if (read_only || newer) {
        OutLine("Warning! File " + Split(target).name);
        OutLine(read_only ? "is a read-only file" : "was changed after it was backed up");
        if (!AskYesNo("Replace the file (Y/N)?")) return false;
      }
    }
    return true;
  }

  std::string Target(const BackupPart& part) const {
    return std::string(1, static_cast<char>('A' + target_drive_)) + ":" + part.path;
  }

  int Take(const BackupPart& part, const std::string& data) {
    // Offset 0 marks a file's first part. The choice made here holds for its later parts, so the
    // user is asked once even if the file spans disks.
    if (part.file_offset == 0) {
      taking_ = Chosen(part);
      contents_.clear();
      if (taking_) OutLine(part.path);
    }
    if (!taking_) return kRestored;
    // Widened to 64 bits so that offset plus length cannot wrap at 32. With 100 bytes of data,
    // offset 90 and length 20 reach 110 and stop the run.
    if (uint64_t{part.data_offset} + part.length > data.size()) {
      ErrLine("Source does not contain backup files");
      return kSetupError;
    }
    contents_.append(data, part.data_offset, part.length);
    // The file is still incomplete; contents_ keeps its bytes until a later part, perhaps from the
    // next disk.
    if (!part.last_part) return kRestored;
    taking_ = false;
    // A listed file counts as restored, so a listing that shows something ends with code 0 and
    // without the warning.
    if (options_.list_only) {
      ++restored_;
      return kRestored;
    }
    const std::string target = Target(part);
    const SplitName split = Split(target);
    std::string parent = split.directory;
    if (parent.size() > 3) parent.pop_back();
    if (!MakeDirectories(parent)) {
      ErrLine("Unable to create directory");
      return kSetupError;
    }
    platform::Dos& dos = platform::TheMachine().dos();
    auto old = dos.GetAttributes(target.c_str());
    // An old read-only file would refuse the write, so its attributes are cleared first and put
    // back below if the write fails.
    if (old.ok() && (old.value & platform::kAttributeReadOnly)) {
      (void)dos.SetAttributes(target.c_str(), 0);
    }
    const platform::DosStatus written = WriteWholeFile(
        target, contents_, platform::FileStamp{part.time, part.date}, part.attributes);
    if (!written.ok()) {
      if (old.ok()) (void)dos.SetAttributes(target.c_str(), old.value & 0x27);
      ErrLine(written.error == kDiskFull ? kInsufficientDiskSpace
              : platform::IsCriticalError(written.error)
                  ? DeviceErrorText(written.error, true, target_drive_)
                  : std::string(ErrorText(written.error)));
      return kSetupError;
    }
    ++restored_;
    return kRestored;
  }

  uint8_t source_drive_;
  uint8_t target_drive_;
  std::string directory_;
  platform::FcbName pattern_;
  const RestoreOptions& options_;
  bool taking_ = false;
  std::string contents_;
  int restored_ = 0;
};

}  // namespace

int RestoreMain(platform::Machine&) {
  SetCtrlCExitCode(kCtrlCStop);
  const CommandLine line = ParseCommandLine(CommandTail());
  if (!CheckLine(line, {"S", "P", "M", "N", "B", "A", "E", "L", "D"}, 2, 2)) return kSetupError;
  const std::string& source = line.parameters[0];
  const std::string& target = line.parameters[1];
  // The source must be a bare drive such as A:, while the target may go on with a path.
  if (source.size() != 2 || source[1] != ':' || !DriveExists(source) || !DriveExists(target)) {
    ErrLine(kInvalidDrive);
    return kSetupError;
  }
  RestoreOptions options;
  options.subdirectories = line.Has("S");
  options.ask = line.Has("P");
  options.changed = line.Has("M");
  options.missing = line.Has("N");
  options.list_only = line.Has("D");
  for (const char* name : {"B", "A"}) {
    if (const Switch* s = line.Find(name)) {
      const std::optional<uint16_t> date = ParseDate(s->value);
      if (!date) {
        ErrLine("Invalid date");
        return kSetupError;
      }
      (name[0] == 'B' ? options.before : options.after) = date;
    }
  }
  std::string directory;
  std::string name;
  // An existing directory stands for all the files in it; otherwise the last component is taken as
  // the name pattern.
  if (!HasWildcards(target) && IsDirectory(target)) {
    directory = FullPath(target);
    name = "*.*";
  } else {
    const SplitName split = Split(target);
    // A target without a directory means the current one: an empty text becomes "." and C: becomes
    // "C:." before FullPath resolves it.
    directory =
        FullPath(split.directory.empty() || split.directory.back() == ':' ? split.directory + "."
                                                                          : split.directory);
    name = split.name.empty() ? "*.*" : split.name;
  }
  const std::optional<platform::FcbName> pattern = platform::ParseComponent(name);
  if (!pattern) {
    ErrLine(std::string(kInvalidParameter) + " - " + target);
    return kSetupError;
  }
  if (DriveOf(source) == DriveOf(target)) {
    ErrLine("Source and target drives are the same");
    return kSetupError;
  }
  Restore restore(DriveOf(source), DriveOf(target), directory, *pattern, options);
  return restore.Run();
}

}  // namespace korvane::dos_commands
