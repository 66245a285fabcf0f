/*
 * Copies files to a numbered series of disks, each with a data file of joined contents and a
 * control file that tells which stretch belongs to which source file. The command line is checked
 * and the sources gathered before Run asks for a disk. For each disk, Run plans the parts in
 * memory against the free space and then writes both files; a file that doesn't fit goes on at the
 * next disk. The control data carries the disk number and parts between these steps. Archive bits
 * and the log wait until the last disk is written, so an early stop leaves them alone.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "doscommands/backup_set.h"
#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/diskette_format.h"
#include "doscommands/diskette_sectors.h"
#include "doscommands/fat_volume.h"
#include "doscommands/file_work.h"
#include "doscommands/messages.h"
#include "platform/machine.h"
#include "shell/formatting/system_area.h"

namespace korvane::dos_commands {
namespace {

// BACKUP's exit codes.
constexpr int kCtrlCStop = 3;
// The steps of a backup also return this to mean "go on"; another value ends Run with that exit
// code.
constexpr int kBackedUp = 0;
constexpr int kNothingFound = 1;
constexpr int kSetupError = 4;

struct BackupOptions {
  bool subdirectories = false;         // /S
  bool changed_only = false;           // /M
  bool add = false;                    // /A
  bool format = false;                 // /F
  std::optional<uint16_t> since_date;  // /D
  std::optional<uint16_t> since_time;  // /T, with /D
  std::optional<std::string> log;      // /L
};

// The entry is the state at the time of the search. Its attributes and stamp go into the control
// file, and /M later clears the archive bit from these same attributes.
struct SourceFile {
  std::string full;  // "C:\WP\A.DOC"
  FoundEntry entry;
};

// The files that the source names, in the order they are backed up.
void Gather(const std::string& directory, const std::string& pattern, const BackupOptions& options,
            std::vector<SourceFile>& files) {
  // A search mask of 0 asks for neither hidden nor system files.
  auto found = FindEntries(JoinPath(directory, pattern), 0);
  if (found.ok()) {
    for (const FoundEntry& entry : found.value) {
      if (entry.attributes & (platform::kAttributeDirectory | platform::kAttributeVolume)) continue;
      if (options.changed_only && (entry.attributes & platform::kAttributeArchive) == 0) continue;
      // Packed DOS dates keep the year in the top bits, so they compare as plain numbers. The time
      // counts on the given day alone: with 5 March and 10:00, a file of 5 March 09:00 is skipped
      // but one of 6 March 08:00 is taken.
      if (options.since_date) {
        if (entry.stamp.date < *options.since_date) continue;
        if (options.since_time && entry.stamp.date == *options.since_date &&
            entry.stamp.time < *options.since_time) {
          continue;
        }
      }
      files.push_back({JoinPath(directory, entry.name), entry});
    }
  }
  if (!options.subdirectories) return;
  auto directories = FindEntries(JoinPath(directory, "*.*"),
                                 platform::kAttributeDirectory | platform::kSearchOnlyMatching);
  if (!directories.ok()) return;
  for (const FoundEntry& sub : directories.value) {
    if (sub.attributes & platform::kAttributeDirectory) {
      // The files of a directory come before those of its subdirectories, and this order is also
      // the order on the disks.
      Gather(JoinPath(directory, sub.name), pattern, options, files);
    }
  }
}

std::optional<uint16_t> ParseTime(const std::string& text) {
  unsigned hour = 0, minute = 0, second = 0;
  const int read = std::sscanf(text.c_str(), "%u:%u:%u", &hour, &minute, &second);
  // Seconds may be left out and then stay 0. The limits also keep each field inside its bits.
  if (read < 2 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  // DOS packs hours from bit 11, minutes from bit 5 and seconds in steps of two: 13:45:30 gives
  // 26624 + 1440 + 15 = 28079.
  return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

// Pads to two digits, so disk 7 shows as "07"; from 100 on there are three.
std::string NumberText(uint8_t number) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u", number);
  return text;
}

// Writes the backup across as many diskettes as it takes.
class Backup {
 public:
  Backup(std::string target, uint8_t drive, const BackupOptions& options)
      : target_(std::move(target)), drive_(drive), options_(options) {}

  int Run(const std::vector<SourceFile>& files) {
    platform::Dos& dos = platform::TheMachine().dos();
    const platform::DosDate today = dos.GetDate();
    // Must be set before FindLastDisk, which keeps this date when it replaces the rest of the
    // control data.
    control_.backup_date =
        static_cast<uint16_t>((today.year - 1980) << 9 | today.month << 5 | today.day);
    uint32_t data_size = 0;
    bool appending = options_.add && FindLastDisk(&data_size);
    if (options_.add && !appending) {
      ErrLine("Last backup diskette not inserted");
      return kSetupError;
    }
    OutLine("*** Backing up files to drive " + Letter() + ": ***");
    // These two survive from disk to disk: the file in work, and how many of its bytes are on
    // earlier disks.
    size_t next = 0;
    uint32_t offset_in_file = 0;
    for (;;) {
      // A disk that /A goes on with must not pass through StartDisk, which would erase its backup.
      if (!appending) {
        if (int stop = StartDisk(); stop != kBackedUp) return stop;
        data_size = 0;
      }
      OutLine("Diskette Number: " + NumberText(control_.disk_number));
      OutLine();
      // DOS counts drives from 1 here, with 0 for the current drive, while drive_ is 0 for A.
      auto space = dos.GetFreeSpace(static_cast<uint8_t>(drive_ + 1));
      if (!space.ok()) return Failed(space.error);
      const uint32_t cluster =
          uint32_t{space.value.sectors_per_cluster} * space.value.bytes_per_sector;
      // Files take whole clusters: with 1024 bytes each, 1500 bytes become 2048 and 0 stays 0.
      auto round = [cluster](uint32_t bytes) { return (bytes + cluster - 1) / cluster * cluster; };
      // With /A, the disk's own data and control files already fill clusters. They count as
      // usable, because WriteDisk writes both files whole again.
      const uint32_t budget =
          space.value.free_clusters * cluster + round(data_size) + round(ControlBytes(control_));
      std::string data;
      while (next < files.size()) {
        const SourceFile& file = files[next];
        auto contents = ReadWholeFile(file.full);
        // A file split over several disks is read again for each of them.
        if (!contents.ok()) return Failed(contents.error);
        BackupPart part;
        // The drive is cut off: "C:\WP\A.DOC" is recorded as "\WP\A.DOC".
        part.path = file.full.substr(2);
        part.attributes = file.entry.attributes;
        part.time = file.entry.stamp.time;
        part.date = file.entry.stamp.date;
        part.file_size = static_cast<uint32_t>(contents.value.size());
        part.file_offset = offset_in_file;
        // The position in this disk's data file: what was there before plus what is planned so
        // far.
        part.data_offset = data_size + static_cast<uint32_t>(data.size());
        // A further part makes the control file longer, so its size is tried on a copy before the
        // part is accepted.
        BackupControl with = control_;
        with.parts.push_back(part);
        // With clusters of 1024 bytes, data up to 3000 and a control file of 600 bytes, this is
        // 3072 + 1024 + 1024 spare = 5120. A budget of 102400 then leaves room for 97280 bytes.
        const uint32_t used = round(part.data_offset) + round(ControlBytes(with)) + cluster;
        // Both values are unsigned, so the subtraction would wrap on a full disk.
        const uint32_t room = used < budget ? budget - used : 0;
        const uint32_t left = part.file_size - offset_in_file;
        part.length = std::min(left, room);
        // No room at all moves the file to the next disk. An empty file has nothing left to place,
        // so it is recorded even then.
        if (part.length < left && (part.length == 0 || room < cluster)) {
          // When not even an unused disk takes a byte, the next would do no better and the loop
          // would not end.
          if (control_.parts.empty() && data.empty()) {
            ErrLine(kInsufficientDiskSpace);
            return kSetupError;
          }
          break;
        }
        if (offset_in_file == 0) OutLine(part.path);
        data.append(contents.value, offset_in_file, part.length);
        // Has to be set before the part is copied into the control data.
        part.last_part = part.length == left;
        control_.parts.push_back(part);
        // The index stays on this file, so the next disk goes on with it. If 700416 of 1000000
        // bytes fit, the next part starts at offset 700416 with 299584 left.
        if (!part.last_part) {
          offset_in_file += part.length;
          break;
        }
        offset_in_file = 0;
        done_.push_back(next);
        ++next;
      }
      // With /A, this also takes the mark off the disk that was last before, if the backup runs on
      // to another one.
      control_.last_disk = next == files.size();
      if (int stop = WriteDisk(data, data_size); stop != kBackedUp) return stop;
      if (control_.last_disk) break;
      // Cleared after the disk is written: each control file lists the parts on its own disk. The
      // date stays for the whole set.
      control_.parts.clear();
      ++control_.disk_number;
      appending = false;
    }
    Finish(files);
    return kBackedUp;
  }

 private:
  std::string Letter() const { return std::string(1, static_cast<char>('A' + drive_)); }

  // Reports the error and gives the exit code, so that a step can return it directly.
  int Failed(uint16_t error) {
    ErrLine(platform::IsCriticalError(error) ? DeviceErrorText(error, true, drive_)
                                             : std::string(ErrorText(error)));
    return kSetupError;
  }

  // With /A: the last diskette's control file, which the backup goes on in.
  bool FindLastDisk(uint32_t* data_size) {
    OutLine();
    OutLine("Insert last backup diskette in drive " + Letter() + ":");
    PressAnyKey();
    // Comes after the key press, when the disk that was asked for should be in the drive.
    Claim();
    auto found = FindEntries(JoinPath(target_, "CONTROL.*"), 0);
    if (!found.ok() || found.value.empty()) return false;
    auto bytes = ReadWholeFile(JoinPath(target_, found.value.front().name));
    if (!bytes.ok()) return false;
    auto control = DecodeControl(std::vector<uint8_t>(bytes.value.begin(), bytes.value.end()));
    if (!control) return false;
    const uint16_t date = control_.backup_date;
    // The disk number and the parts come from the disk, so new parts are added behind the old
    // ones.
    control_ = *control;
    control_.backup_date = date;
    // Uses the disk number just loaded. A missing data file counts as empty.
    auto data = FindEntries(JoinPath(target_, DataName(control_.disk_number)), 0);
    *data_size = data.ok() && !data.value.empty() ? data.value.front().size : 0;
    return true;
  }

  void Claim() {
    if (auto sectors = DisketteSectors::Of(drive_)) sectors->TakeOver();
  }

  // With /F, a diskette that is not formatted is formatted as its drive's.
  int FormatIfNeeded() {
    if (!options_.format) return kBackedUp;
    auto sectors = DisketteSectors::Of(drive_);
    // A diskette with a readable volume isn't formatted again, and a drive without diskette
    // sectors is passed over.
    if (!sectors || FatVolume::Read(*sectors).ok()) return kBackedUp;
    const uint16_t index = MediaIndexOf(sectors->unit());
    if (index == 0) return Failed(platform::kErrorUnknownMedia);
    return FormatDiskette(sectors->unit(), index, FormatKind::kFull) == kFormatExitDone
               ? kBackedUp
               : kSetupError;
  }

  // Asks for the next diskette and empties its root.
  int StartDisk() {
    OutLine();
    OutLine("Insert backup diskette " + NumberText(control_.disk_number) + " in drive " + Letter() +
            ":");
    OutLine();
    OutLine("WARNING! Files in the target drive");
    OutLine(Letter() + ":\\ root directory will be erased");
    PressAnyKey();
    Claim();
    // Formatting comes first, as the directory and the deletions below need a volume that can be
    // read.
    if (int stop = FormatIfNeeded(); stop != kBackedUp) return stop;
    if (!MakeDirectories(target_)) return Failed(platform::kErrorAccessDenied);
    auto old = FindEntries(JoinPath(target_, "*.*"), 0);
    // A search that fails is taken as nothing to delete.
    if (old.ok()) {
      for (const FoundEntry& entry : old.value) {
        if (entry.attributes & (platform::kAttributeDirectory | platform::kAttributeVolume)) {
          continue;
        }
        const platform::DosStatus deleted =
            platform::TheMachine().dos().Delete(JoinPath(target_, entry.name).c_str());
        // A file that DOS won't delete, such as a read-only one, stops the backup.
        if (!deleted.ok()) return Failed(deleted.error);
      }
    }
    return kBackedUp;
  }

  // Adds this diskette's data to its BACKUP.nnn and writes its CONTROL.nnn.
  int WriteDisk(const std::string& data, uint32_t data_size) {
    const std::string data_path = JoinPath(target_, DataName(control_.disk_number));
    std::string whole;
    // The file is written whole, so the old contents must be put in front of the new. On a newly
    // started disk there are none to read.
    if (data_size > 0) {
      auto old = ReadWholeFile(data_path);
      if (!old.ok()) return Failed(old.error);
      whole = std::move(old.value);
    }
    whole += data;
    const platform::Dos& dos = platform::TheMachine().dos();
    const platform::DosTime time = dos.GetTime();
    const platform::FileStamp stamp{
        static_cast<uint16_t>(time.hour << 11 | time.minute << 5 | time.second / 2),
        control_.backup_date};
    // The data goes first, so that a failure here leaves no new control file describing data that
    // was not written.
    platform::DosStatus status = WriteWholeFile(data_path, whole, stamp, 0);
    if (!status.ok()) return Failed(status.error);
    const std::vector<uint8_t> control = EncodeControl(control_);
    status = WriteWholeFile(JoinPath(target_, ControlName(control_.disk_number)),
                            std::string(control.begin(), control.end()), stamp, 0);
    if (!status.ok()) return Failed(status.error);
    return kBackedUp;
  }

  // After the whole backup: /M clears the archive bits, /L writes the log.
  void Finish(const std::vector<SourceFile>& files) {
    platform::Dos& dos = platform::TheMachine().dos();
    if (options_.changed_only) {
      // These are indexes of files that were stored to their last byte. An error is ignored: the
      // file keeps its archive bit and the next /M takes it again.
      for (size_t index : done_) {
        const SourceFile& file = files[index];
        (void)dos.SetAttributes(
            file.full.c_str(),
            static_cast<uint8_t>(file.entry.attributes & ~platform::kAttributeArchive & 0x27));
      }
    }
    if (!options_.log) return;
    const platform::DosDate date = dos.GetDate();
    const platform::DosTime time = dos.GetTime();
    char head[40];
    std::snprintf(head, sizeof head, "%02u-%02u-%04u  %02u:%02u:%02u\r\n", date.month, date.day,
                  date.year, time.hour, time.minute, time.second);
    std::string log = head;
    for (size_t index : done_) {
      log += "001  " + files[index].full.substr(2) + "\r\n";
    }
    // A new entry goes behind the existing log; if that can't be read, the log starts empty.
    const auto old = ReadWholeFile(*options_.log);
    OutLine("Logging to file " + *options_.log);
    const platform::FileStamp stamp{
        static_cast<uint16_t>(time.hour << 11 | time.minute << 5 | time.second / 2),
        static_cast<uint16_t>((date.year - 1980) << 9 | date.month << 5 | date.day)};
    (void)WriteWholeFile(*options_.log, (old.ok() ? old.value : std::string()) + log, stamp, 0);
  }

  std::string target_;
  uint8_t drive_;
  // Held by reference, so the options must outlive this object.
  const BackupOptions& options_;
  BackupControl control_;
  std::vector<size_t> done_;
};

}  // namespace

int BackupMain(platform::Machine&) {
  // Set first, so that Ctrl-C at a later prompt ends with this code.
  SetCtrlCExitCode(kCtrlCStop);
  const CommandLine line = ParseCommandLine(CommandTail());
  if (!CheckLine(line, {"S", "M", "A", "D", "T", "F", "L"}, 2, 2)) return kSetupError;
  const std::string& source = line.parameters[0];
  const std::string& target = line.parameters[1];
  // The target must be a bare drive such as "A:"; the length is tested before its second character
  // is read.
  if (!DriveExists(source) || target.size() != 2 || target[1] != ':' || !DriveExists(target)) {
    ErrLine(kInvalidDrive);
    return kSetupError;
  }
  const uint8_t source_drive = DriveOf(source);
  const uint8_t target_drive = DriveOf(target);
  if (source_drive == target_drive) {
    ErrLine("Invalid drive specification");
    ErrLine("Source and target drives are the same");
    return kSetupError;
  }
  BackupOptions options;
  options.subdirectories = line.Has("S");
  options.changed_only = line.Has("M");
  options.add = line.Has("A");
  options.format = line.Has("F");
  if (const Switch* d = line.Find("D")) {
    options.since_date = ParseDate(d->value);
    if (!options.since_date) {
      ErrLine("Invalid date");
      return kSetupError;
    }
  }
  // /T without /D is checked but filters nothing, as Gather looks at the time within the date
  // test.
  if (const Switch* t = line.Find("T")) {
    options.since_time = ParseTime(t->value);
    if (!options.since_time) {
      ErrLine("Invalid time");
      return kSetupError;
    }
  }
  if (const Switch* l = line.Find("L")) {
    // /L without a name puts the log in the root of the source drive, for C in C:\BACKUP.LOG.
    options.log = l->value.empty()
                      ? std::string(1, static_cast<char>('A' + source_drive)) + ":\\BACKUP.LOG"
                      : l->value;
  }
  std::string directory;
  std::string pattern;
  if (!HasWildcards(source) && IsDirectory(source)) {
    directory = FullPath(source);
    pattern = "*.*";
  } else {
    const SplitName split = Split(source);
    // "C:*.DOC" has just "C:" as its directory; the added dot makes it "C:.", the current
    // directory of that drive.
    directory =
        FullPath(split.directory.empty() || split.directory.back() == ':' ? split.directory + "."
                                                                          : split.directory);
    pattern = split.name.empty() ? "*.*" : split.name;
  }
  std::vector<SourceFile> files;
  Gather(directory, pattern, options, files);
  // Decided before a disk is asked for, so the target is left untouched when there is nothing to
  // do.
  if (files.empty()) {
    OutLine("WARNING! No files were found to back up");
    return kNothingFound;
  }
  // A diskette takes the backup in its root, another disk in \BACKUP.
  const bool diskette = DisketteSectors::Of(target_drive).has_value();
  const std::string place =
      std::string(1, static_cast<char>('A' + target_drive)) + (diskette ? ":\\" : ":\\BACKUP");
  Backup backup(place, target_drive, options);
  return backup.Run(files);
}

}  // namespace korvane::dos_commands
