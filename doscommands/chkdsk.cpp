/*
 * Checks a drive and prints its space and memory figures. ChkdskMain parses the command line and
 * chooses the way: a drive with diskette sectors has its FAT read and goes to DisketteCheck,
 * another goes to HostCheck, which adds up what a directory search finds. DisketteCheck walks the
 * tree first and notes in owner_ which entry holds each cluster, then takes used clusters without
 * an owner as lost, and last counts the FAT as it stands by then. Repairs are made in the
 * FatVolume in memory and go out in one Flush, which is called only with /F.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/diskette_sectors.h"
#include "doscommands/fat_volume.h"
#include "doscommands/file_work.h"
#include "doscommands/messages.h"
#include "doscommands/volume_info.h"
#include "platform/dos/dos_names.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

using platform::DirectoryEntry;

// The space figures of CHKDSK's report.
struct DiskCount {
  uint32_t total = 0;
  uint32_t hidden_files = 0, hidden_bytes = 0;
  uint32_t directories = 0, directory_bytes = 0;
  uint32_t user_files = 0, user_bytes = 0;
  uint32_t bad_bytes = 0;
  uint32_t recovered_files = 0, recovered_bytes = 0;
  uint32_t available = 0;
  uint32_t unit = 0, units = 0, free_units = 0;
};

// Right-aligns the number in eleven columns so that the lines of a report form one column; text
// that would overrun the 80-byte buffer is cut by snprintf.
void Figure(uint32_t value, const std::string& text) {
  char line[80];
  std::snprintf(line, sizeof line, "%11lu %s", static_cast<unsigned long>(value), text.c_str());
  OutLine(line);
}

// Hidden files, directories, recovered files and bad sectors get a line only when there are some;
// the user files line is printed even for zero files.
void Report(const DiskCount& count) {
  OutLine();
  Figure(count.total, "bytes total disk space");
  if (count.hidden_files > 0) {
    Figure(count.hidden_bytes, "bytes in " + std::to_string(count.hidden_files) + " hidden files");
  }
  if (count.directories > 0) {
    Figure(count.directory_bytes, "bytes in " + std::to_string(count.directories) + " directories");
  }
  Figure(count.user_bytes, "bytes in " + std::to_string(count.user_files) + " user files");
  if (count.recovered_files > 0) {
    Figure(count.recovered_bytes,
           "bytes in " + std::to_string(count.recovered_files) + " recovered files");
  }
  if (count.bad_bytes > 0) Figure(count.bad_bytes, "bytes in bad sectors");
  Figure(count.available, "bytes available on disk");
  OutLine();
  Figure(count.unit, "bytes in each allocation unit");
  Figure(count.units, "total allocation units on disk");
  Figure(count.free_units, "available allocation units on disk");
}

void MemoryReport(platform::Machine& machine) {
  OutLine();
  // The BIOS keeps the size of conventional memory in KB at 0040:0013, so 640 there prints as
  // 655360.
  const uint32_t kb = machine.memory().ReadWord(0x40, 0x13);
  Figure(kb * 1024, "total bytes memory");
  // Asking for FFFFh paragraphs is meant to fail: DOS then answers with the size of the largest
  // free block, which is the figure wanted. Should the request succeed, the block is given back at
  // once and FFFFh itself is used.
  auto largest = machine.dos().Allocate(0xFFFF);
  if (largest.ok()) {
    (void)machine.dos().Free(largest.value);
    largest.value = 0xFFFF;
  }
  // A paragraph is 16 bytes; widening to 32 bits first keeps the product from being cut to a word.
  Figure(uint32_t{largest.value} * 16, "bytes free");
}

void VolumeLines(const VolumeInfo& info, const std::optional<platform::FileStamp>& created) {
  if (info.label) {
    std::string line = " Volume " + *info.label;
    if (created) {
      const uint16_t d = created->date;
      char date[16];
      // A FAT date holds the day in bits 0-4, the month in bits 5-8 and the years since 1980 above
      // them: 5A21h gives day 1, month 1 and 45 + 1980, printed as 01-01-2025.
      std::snprintf(date, sizeof date, "%02u-%02u-%04u", (d >> 5) & 15u, d & 31u, (d >> 9) + 1980u);
      // The comparison yields 1 when the time text starts with a space and 0 otherwise, so substr
      // drops just that padding.
      line += " created " + std::string(date) + " " +
              TimeText(created->time).substr(TimeText(created->time)[0] == ' ');
    }
    OutLine(line);
  }
  if (info.serial) OutLine(" Volume Serial Number is " + SerialText(*info.serial));
}

// Files that the user asked about by name, for the report of their pieces.
struct NamedFiles {
  // Compared as text with the paths that Walk builds, so both have to be spelled the same way.
  std::string directory;  // "A:\DIR" as FullPath gives it
  platform::FcbName pattern{};
  bool any = false;
  bool reported = false;
};

// The check of a FAT12 diskette: every chain of the directory tree, the
// lost clusters, and with /F the mending.
class DisketteCheck {
 public:
  // Keeps references to the volume and to `named`, so both must outlive the check. owner_ has two
  // slots more than there are clusters because data clusters are numbered from 2 and the cluster
  // number is the index.
  DisketteCheck(FatVolume& volume, uint8_t drive, bool fix, bool verbose, NamedFiles* named)
      : volume_(volume),
        drive_(drive),
        fix_(fix),
        verbose_(verbose),
        named_(named),
        owner_(volume.layout().clusters + 2u, 0) {}

  // The order matters: FindLabel supplies the date for the volume lines, Walk must have filled
  // owner_ before Lost can tell which clusters have no owner, and Count comes after the repairs so
  // that freed clusters show up as available.
  void Run(platform::Machine& machine) {
    const VolumeInfo info = ReadVolumeInfo(drive_);
    FindLabel();
    VolumeLines(info, label_stamp_);
    OutLine();
    if (!fix_) {
      // DOS says so before the first finding; findings are listed as they come.
      pending_notice_ = true;
    }
    if (volume_.fats_differ()) Finding("File allocation table bad, drive " + Letter());
    Walk(0, std::string(1, Letter()[0]) + ":", true);
    Lost();
    if (named_ != nullptr && named_->any && !named_->reported) {
      OutLine("All specified file(s) are contiguous");
    }
    // Without /F the FAT and the directory sectors were left unchanged, so there is nothing to
    // write and the status stays 0.
    const uint8_t status = fix_ ? volume_.Flush() : 0;
    if (status != 0) ErrLine(DeviceErrorText(DosErrorOfStatus(status), true, drive_));
    Count();
    Report(count_);
    MemoryReport(machine);
  }

  bool failed() const { return failed_; }

 private:
  std::string Letter() const { return std::string(1, static_cast<char>('A' + drive_)); }

  // Prints one line of a finding. Without /F the first call puts the notice in front and clears
  // the flag, so the notice appears once however many findings follow, and not at all on a
  // diskette without any.
  void Finding(const std::string& text) {
    if (pending_notice_) {
      OutLine("Errors found, F parameter not specified");
      OutLine("Corrections will not be written to disk");
      OutLine();
      pending_notice_ = false;
    }
    OutLine(text);
  }

  void FindLabel() {
    for (uint32_t sector : volume_.DirectorySectors(0)) {
      for (uint32_t i = 0; i < platform::kEntriesPerSector; ++i) {
        const uint8_t* raw = volume_.Sector(sector) + i * platform::kEntryBytes;
        // A first byte of 0 marks the end of the entries in use, so the search ends here and not
        // just for this sector.
        if (raw[0] == 0) return;
        const DirectoryEntry entry = platform::DecodeEntry(raw);
        // Long name entries have the volume bit set too, so they must be ruled out by their full
        // attribute value before that bit can mean a label.
        if (raw[0] != platform::kDeletedMark && entry.attributes != platform::kLongNameAttributes &&
            (entry.attributes & platform::kAttributeVolume)) {
          label_stamp_ = entry.stamp;
          return;
        }
      }
    }
  }

  // Follows the chain of one entry, marking its clusters; mends what /F
  // mends. The number of clusters the chain holds.
  uint32_t Chain(DirectoryEntry& entry, const std::string& path, bool* changed, uint32_t* pieces) {
    // Ids start at 1, which leaves 0 in owner_ to mean that no entry holds the cluster.
    const uint32_t id = ++entries_;
    uint32_t count = 0;
    *pieces = 0;
    uint16_t cluster = entry.cluster;
    // An empty file has no chain: it counts no clusters and no pieces, and that is no finding.
    if (cluster == 0) return 0;
    // Entry and size are cleared in the caller's copy even without /F, so that the figures agree
    // with what was found; Walk decides whether the copy is stored.
    if (!volume_.IsDataCluster(cluster) || volume_.Fat(cluster) == platform::kFreeCluster) {
      Finding(path);
      Finding("   First allocation unit is invalid, entry truncated");
      entry.cluster = 0;
      entry.size = 0;
      *changed = true;
      return 0;
    }
    uint16_t previous = 0;
    while (true) {
      // The cluster already has an owner. If that is this same entry, the chain runs back into
      // itself, and /F cuts it after the previous cluster. If it is another entry, the link stays
      // and the finding is only reported. Either way the cluster is not counted again, and
      // stopping here keeps a loop from running forever.
      if (owner_[cluster] != 0) {
        Finding(path);
        Finding("   Is cross linked on allocation unit " + std::to_string(cluster));
        if (previous != 0 && owner_[cluster] == id && fix_)
          volume_.SetFat(previous, platform::kEndOfChain);
        break;
      }
      owner_[cluster] = id;
      ++count;
      // A piece starts at the first cluster and wherever a cluster does not directly follow the
      // one before: 5, 6, 9, 10 makes two pieces.
      if (previous == 0 || cluster != previous + 1) ++*pieces;
      const uint16_t next = volume_.Fat(cluster);
      if (platform::IsEndOfChain(next)) break;
      // The current cluster is good but its link is not, so it becomes the last one. `changed`
      // stays as it was, which lets Walk compare the shorter chain with the size and adjust that
      // as well.
      if (!volume_.IsDataCluster(next) || volume_.Fat(next) == platform::kFreeCluster) {
        Finding(path);
        Finding("   Has invalid allocation unit, file truncated");
        if (fix_) volume_.SetFat(cluster, platform::kEndOfChain);
        break;
      }
      previous = cluster;
      cluster = next;
    }
    return count;
  }

  // Checks the entries of the directory whose first cluster is `cluster`
  // (0: the root), named `path` ("A:" for the root).
  void Walk(uint16_t cluster, const std::string& path, bool root) {
    if (verbose_) OutLine("Directory " + path + (root ? "\\" : ""));
    const uint32_t cluster_bytes = volume_.layout().cluster_bytes();
    for (uint32_t sector : volume_.DirectorySectors(cluster)) {
      for (uint32_t i = 0; i < platform::kEntriesPerSector; ++i) {
        // `raw` is used again after Chain and after the nested Walk, so the sector's buffer has to
        // stay in place during both.
        uint8_t* raw = volume_.Sector(sector) + i * platform::kEntryBytes;
        if (raw[0] == 0) return;
        // "." and ".." point at directories that already have an owner and would be reported as
        // cross linked.
        if (raw[0] == platform::kDeletedMark || raw[0] == '.') continue;
        DirectoryEntry entry = platform::DecodeEntry(raw);
        if (entry.attributes == platform::kLongNameAttributes ||
            (entry.attributes & platform::kAttributeVolume)) {
          continue;
        }
        const std::string name = platform::FromFcbName(entry.name);
        const std::string full = path + "\\" + name;
        if (verbose_) OutLine(full);
        bool changed = false;
        uint32_t pieces = 0;
        const uint32_t clusters = Chain(entry, full, &changed, &pieces);
        if (entry.attributes & platform::kAttributeDirectory) {
          ++count_.directories;
          count_.directory_bytes += clusters * cluster_bytes;
          // A directory whose clusters another entry holds is not walked
          // again: a damaged tree may lead back into itself.
          if (clusters > 0) Walk(entry.cluster, full, false);
        } else {
          // Rounds up to whole clusters: 5000 bytes in clusters of 1024 need 5, and an empty file
          // needs none.
          const uint32_t needed = (entry.size + cluster_bytes - 1) / cluster_bytes;
          if (clusters != needed && !changed) {
            Finding(full);
            Finding("   Allocation error, size adjusted");
            // The size follows the chain; a short chain cuts the file, a
            // long one keeps its clusters in the file.
            entry.size = clusters < needed
                             ? clusters * cluster_bytes
                             : std::max(entry.size, (clusters - 1) * cluster_bytes + 1);
            // In both cases the size ends up as the full length of the chain. With clusters of
            // 1024 and a size of 5000, a chain of 3 gives 3072 and a chain of 7 gives 7168.
            if (clusters > needed) entry.size = clusters * cluster_bytes;
            changed = true;
          }
          const bool hidden =
              (entry.attributes & (platform::kAttributeHidden | platform::kAttributeSystem)) != 0;
          (hidden ? count_.hidden_files : count_.user_files) += 1;
          (hidden ? count_.hidden_bytes : count_.user_bytes) += clusters * cluster_bytes;
          NamedPieces(path, entry.name, full, pieces);
        }
        // The entry is encoded into the sector in memory and the sector is marked, for Flush to
        // write at the end of Run.
        if (changed && fix_) {
          platform::EncodeEntry(entry, raw);
          volume_.MarkSector(sector);
        }
      }
    }
  }

  void NamedPieces(const std::string& directory, const platform::FcbName& name,
                   const std::string& full, uint32_t pieces) {
    if (named_ == nullptr || !named_->any) return;
    // Walk calls the root "A:" while the full path of the root ends in a backslash, so one is
    // added before the two are compared.
    std::string place = directory.size() == 2 ? directory + "\\" : directory;
    if (place != named_->directory || !platform::MatchesPattern(named_->pattern, name)) return;
    if (pieces > 1) {
      OutLine(full);
      OutLine("   Contains " + std::to_string(pieces) + " non-contiguous blocks");
      named_->reported = true;
    }
  }

  // The clusters in use that no file holds: chains of them, joined into
  // files or freed under /F.
  void Lost() {
    const platform::Fat12Layout& layout = volume_.layout();
    // One past the highest cluster number, since numbering starts at 2.
    const uint16_t end = static_cast<uint16_t>(layout.clusters + 2);
    std::vector<bool> lost(end, false), pointed(end, false);
    uint32_t lost_count = 0;
    for (uint16_t c = 2; c < end; ++c) {
      // Neither free nor bad, yet reached from no entry: this relies on Walk having finished.
      const uint16_t value = volume_.Fat(c);
      if (value != platform::kFreeCluster && value != platform::kBadCluster && owner_[c] == 0) {
        lost[c] = true;
        ++lost_count;
      }
    }
    if (lost_count == 0) return;
    // Marks each lost cluster that another lost one links to. Those left unmarked are the heads
    // from which whole chains can be followed.
    for (uint16_t c = 2; c < end; ++c) {
      const uint16_t next = volume_.Fat(c);
      if (lost[c] && volume_.IsDataCluster(next) && lost[next]) pointed[next] = true;
    }
    std::vector<std::vector<uint16_t>> chains;
    std::vector<bool> taken(end, false);
    // For 10 to 11 to 12 the head is 10 and the chain comes out whole. `taken` puts each cluster
    // into one chain only: where two chains run into the same cluster, the second ends before it.
    for (uint16_t c = 2; c < end; ++c) {
      if (!lost[c] || pointed[c] || taken[c]) continue;
      chains.emplace_back();
      for (uint16_t at = c; volume_.IsDataCluster(at) && lost[at] && !taken[at];
           at = volume_.Fat(at)) {
        taken[at] = true;
        chains.back().push_back(at);
      }
    }
    // Loops of lost clusters have no head: each is one chain too.
    for (uint16_t c = 2; c < end; ++c) {
      if (!lost[c] || taken[c]) continue;
      chains.emplace_back();
      for (uint16_t at = c; volume_.IsDataCluster(at) && lost[at] && !taken[at];
           at = volume_.Fat(at)) {
        taken[at] = true;
        chains.back().push_back(at);
      }
    }
    Finding("   " + std::to_string(lost_count) + " lost allocation units found in " +
            std::to_string(chains.size()) + " chains.");
    const uint32_t bytes = lost_count * layout.cluster_bytes();
    // Returning here keeps the FAT untouched without /F; the question and the changes below are
    // for /F alone.
    if (!fix_) {
      Figure(bytes, "bytes disk space would be freed");
      return;
    }
    if (AskYesNo("Convert lost chains to files (Y/N)?")) {
      for (size_t i = 0; i < chains.size(); ++i) {
        if (!Recover(chains[i], static_cast<uint32_t>(i))) {
          OutLine("Insufficient room in root directory");
          OutLine("   Erase files from root and repeat CHKDSK.");
          // Starts at the chain that found no room, whose links Recover has already rewritten, and
          // frees it with those after it. The files made before it remain.
          for (size_t j = i; j < chains.size(); ++j) Release(chains[j]);
          break;
        }
      }
    } else {
      for (const auto& chain : chains) Release(chain);
      Figure(bytes, "bytes disk space freed");
    }
  }

  void Release(const std::vector<uint16_t>& chain) {
    for (uint16_t c : chain) volume_.SetFat(c, platform::kFreeCluster);
  }

  // Makes FILEnnnn.CHK in the root of one lost chain.
  bool Recover(const std::vector<uint16_t>& chain, uint32_t number) {
    // Writes the links again from the list and ends the last cluster, which cuts a loop or a link
    // that led out of the chain.
    for (size_t i = 0; i + 1 < chain.size(); ++i) volume_.SetFat(chain[i], chain[i + 1]);
    volume_.SetFat(chain.back(), platform::kEndOfChain);
    for (uint32_t sector : volume_.DirectorySectors(0)) {
      for (uint32_t i = 0; i < platform::kEntriesPerSector; ++i) {
        uint8_t* raw = volume_.Sector(sector) + i * platform::kEntryBytes;
        // Both a slot never used and one of a deleted file can take the new entry.
        if (raw[0] != 0 && raw[0] != platform::kDeletedMark) continue;
        char name[16];
        std::snprintf(name, sizeof name, "FILE%04u.CHK", number);
        DirectoryEntry entry;
        entry.name = platform::ToFcbName(name);
        entry.attributes = platform::kAttributeArchive;
        const platform::DosDate date = platform::TheMachine().dos().GetDate();
        const platform::DosTime time = platform::TheMachine().dos().GetTime();
        entry.stamp.date =
            static_cast<uint16_t>((date.year - 1980) << 9 | date.month << 5 | date.day);
        // Hours start at bit 11, minutes at bit 5, and seconds are stored in steps of two:
        // 14:30:10 becomes 73C5h.
        entry.stamp.time =
            static_cast<uint16_t>(time.hour << 11 | time.minute << 5 | time.second / 2);
        entry.cluster = chain.front();
        // The FAT does not tell how many bytes of the last cluster were in use, so the file gets
        // all of them: three clusters of 1024 give 3072.
        entry.size = static_cast<uint32_t>(chain.size()) * volume_.layout().cluster_bytes();
        std::memset(raw, 0, platform::kEntryBytes);
        platform::EncodeEntry(entry, raw);
        volume_.MarkSector(sector);
        ++count_.recovered_files;
        count_.recovered_bytes += entry.size;
        for (uint16_t c : chain) owner_[c] = ++entries_;
        return true;
      }
    }
    return false;
  }

  // Reads the FAT after Lost has run. Clusters freed there count as available, while lost ones
  // left alone without /F are still in use and appear in no line of their own.
  void Count() {
    const platform::Fat12Layout& layout = volume_.layout();
    count_.unit = layout.cluster_bytes();
    count_.units = layout.clusters;
    count_.total = layout.clusters * count_.unit;
    for (uint16_t c = 2; c < layout.clusters + 2u; ++c) {
      const uint16_t value = volume_.Fat(c);
      if (value == platform::kBadCluster) count_.bad_bytes += count_.unit;
      if (value == platform::kFreeCluster) ++count_.free_units;
    }
    count_.available = count_.free_units * count_.unit;
  }

  FatVolume& volume_;
  uint8_t drive_;
  bool fix_;
  bool verbose_;
  NamedFiles* named_;
  // Indexed by cluster number: the id of the entry that holds the cluster, or 0.
  std::vector<uint32_t> owner_;
  uint32_t entries_ = 0;
  DiskCount count_;
  std::optional<platform::FileStamp> label_stamp_;
  bool pending_notice_ = false;
  bool failed_ = false;
};

// A host directory drive has no FAT to check: CHKDSK reports its space
// and what its files and directories take of it.
class HostCheck {
 public:
  // `unit` is the divisor when sizes are rounded, so it must not be 0.
  HostCheck(uint8_t drive, bool verbose, uint32_t unit)
      : drive_(drive), verbose_(verbose), unit_(unit) {}

  void Walk(const std::string& directory) {
    if (verbose_) OutLine("Directory " + directory);
    auto entries = FindEntries(JoinPath(directory, "*.*"), kEverything);
    // A directory that cannot be listed adds nothing from inside it; its caller has already
    // counted the directory itself.
    if (!entries.ok()) return;
    for (const FoundEntry& entry : entries.value) {
      const std::string path = JoinPath(directory, entry.name);
      if (entry.attributes & platform::kAttributeVolume) continue;
      if (verbose_) OutLine(path);
      if (entry.attributes & platform::kAttributeDirectory) {
        ++count.directories;
        // There is no chain to measure, so a directory is taken as one allocation unit.
        count.directory_bytes += unit_;
        Walk(path);
        continue;
      }
      // Rounds up to whole units: 5000 bytes with a unit of 4096 take 8192.
      const uint32_t bytes = (entry.size + unit_ - 1) / unit_ * unit_;
      if (entry.attributes & (platform::kAttributeHidden | platform::kAttributeSystem)) {
        ++count.hidden_files;
        count.hidden_bytes += bytes;
      } else {
        ++count.user_files;
        count.user_bytes += bytes;
      }
    }
  }

  DiskCount count;

 private:
  uint8_t drive_;
  bool verbose_;
  uint32_t unit_;
};

}  // namespace

// Returns 1 when the command line, the drive or the first read of it fails. A check that ran
// returns 0, even if it reported findings.
int ChkdskMain(platform::Machine& machine) {
  const CommandLine line = ParseCommandLine(CommandTail());
  if (!CheckLine(line, {"F", "V"}, 0, 1)) return 1;
  const std::string given = line.parameters.empty() ? "" : line.parameters[0];
  if (!DriveExists(given)) {
    ErrLine(kInvalidDrive);
    return 1;
  }
  const uint8_t drive = DriveOf(given);
  const bool fix = line.Has("F");
  const bool verbose = line.Has("V");
  NamedFiles named;
  // What follows the drive letter. "A:" alone leaves nothing, and then no files are looked at by
  // name.
  const std::string rest = given.size() >= 2 && given[1] == ':' ? given.substr(2) : given;
  if (!rest.empty()) {
    const SplitName split = Split(given);
    // With no directory, or just a drive in front of the name, "." is added so that FullPath
    // resolves the current directory of that drive.
    const std::string place = split.directory.empty() || split.directory.back() == ':'
                                  ? split.directory + "."
                                  : split.directory;
    named.directory = FullPath(place);
    bool wildcards = false;
    const auto pattern = platform::ParseComponent(split.name, &wildcards);
    if (!pattern) {
      ErrLine(std::string(kInvalidParameter) + " - " + given);
      return 1;
    }
    named.pattern = *pattern;
    named.any = true;
  }

  if (auto sectors = DisketteSectors::Of(drive)) {
    sectors->Claim();
    auto volume = FatVolume::Read(*sectors);
    if (!volume.ok()) {
      ErrLine(DeviceErrorText(volume.error, false, drive));
      return 1;
    }
    DisketteCheck check(volume.value, drive, fix, verbose, named.any ? &named : nullptr);
    check.Run(machine);
    return 0;
  }
  // This call numbers drives from 1 for A:, as 0 means the default drive to DOS, while `drive`
  // counts from 0.
  auto space = machine.dos().GetFreeSpace(static_cast<uint8_t>(drive + 1));
  if (!space.ok()) {
    ErrLine(DeviceErrorText(space.error, false, drive));
    return 1;
  }
  const uint32_t unit = uint32_t{space.value.sectors_per_cluster} * space.value.bytes_per_sector;
  VolumeLines(ReadVolumeInfo(drive), std::nullopt);
  HostCheck check(drive, verbose, unit);
  check.Walk(std::string(1, static_cast<char>('A' + drive)) + ":\\");
  DiskCount& count = check.count;
  count.unit = unit;
  count.units = space.value.total_clusters;
  count.free_units = space.value.free_clusters;
  count.total = count.units * unit;
  count.available = count.free_units * unit;
  // No clusters can be followed on such a drive, so named files are reported as contiguous without
  // a look at them.
  if (named.any) OutLine("All specified file(s) are contiguous");
  Report(count);
  MemoryReport(machine);
  return 0;
}

}  // namespace korvane::dos_commands
