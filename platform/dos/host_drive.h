#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/dos/drive.h"
#include "platform/dos/host_mounts.h"

namespace platform {

class HostListing;

// A drive that is a host directory: real files under DOS names (valid 8.3
// names upper-cased, other names aliased, programs without an extension as
// NAME.EXE, dotfiles hidden, sockets, pipes and devices left out).
//
// Invariant: every host path it touches lies under `root` (DOS paths cannot
// climb above a drive's root; symbolic links are followed as the host does,
// except those that lead to a pseudo filesystem or back to a directory on
// their own way down, which are not shown, nor are the mounts of pseudo
// filesystems of the host's mount table).
// The listing cache holds one listing per host directory, trusted while the
// directory's modification time is unchanged and older than the coarse
// clock's step, and dropped whenever this drive changes the directory.
class HostDrive : public Drive {
 public:
  // `root` is an absolute host directory; `mount_table` the host's mount
  // table (/proc/self/mountinfo), read when the drive is first listed.
  HostDrive(std::string root, std::string mount_table);
  ~HostDrive() override;

  bool removable() const override { return false; }
  DosResult<std::shared_ptr<const DirectoryListing>> List(const DosPath& directory) override;
  DosResult<EntryDetails> Stat(const DosPath& path) override;
  DosResult<std::unique_ptr<OpenFile>> Open(const DosPath& path, OpenMode mode) override;
  DosResult<std::unique_ptr<OpenFile>> Create(const DosPath& path, uint8_t attributes) override;
  DosStatus Delete(const DosPath& path) override;
  DosStatus Rename(const DosPath& from, const DosPath& to) override;
  DosStatus SetAttributes(const DosPath& path, uint8_t attributes) override;
  DosStatus MakeDirectory(const DosPath& path) override;
  DosStatus RemoveDirectory(const DosPath& path) override;
  DosResult<DiskFree> FreeSpace() override;
  std::optional<std::string> HostPath(const DosPath& path) override;
  std::optional<DosPath> PathOfHost(const std::string& host_path) override;
  const std::string* host_root() const override { return &root_; }

 private:
  // Where a path's last name lives on the host.
  struct Located {
    std::string parent;                    // host directory holding it
    std::shared_ptr<HostListing> listing;  // of `parent`
    size_t index;                          // entry of the listing, or npos when absent
    std::string host_name;                 // existing name, or the one to create
    std::string host_path() const;
  };

  DosResult<std::shared_ptr<HostListing>> ListHost(const std::string& host_directory);
  DosResult<std::string> DirectoryOf(const DosPath& path, size_t count);
  DosResult<Located> Locate(const DosPath& path);
  void Forget(const std::string& host_directory) { cache_.erase(host_directory); }
  // Queues a listing just opened; the one opened longest ago is closed.
  void KeepOpen(const std::shared_ptr<HostListing>& listing);

  std::string root_;
  std::string mount_table_;
  std::shared_ptr<const HostMounts> mounts_;
  std::unordered_map<std::string, std::shared_ptr<HostListing>> cache_;
  std::deque<std::shared_ptr<HostListing>> open_;  // oldest first
};

}  // namespace platform
