#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/dos/alias_book.h"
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
// clock's step. What this drive changes in a directory it changes in the
// listing too, which is then trusted at the modification time after the
// change until the clock's step has passed, and read again once after it.
// Aliases shown and host names behind them go into the machine's alias book,
// which every host drive of the machine shares.
class HostDrive : public Drive {
 public:
  // `root` is an absolute host directory; `mount_table` the host's mount
  // table (/proc/self/mountinfo), read when the drive is first listed.
  HostDrive(std::string root, std::string mount_table, std::shared_ptr<AliasBook> book = nullptr);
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
  // The listing to look `name` up in (see HostListing::Spellings): the
  // final name of a path found, not one made, nor a directory on the way.
  DosResult<std::shared_ptr<HostListing>> ListFor(const std::string& host_directory,
                                                  const FcbName& name);
  DosResult<std::string> DirectoryOf(const DosPath& path, size_t count);
  // Looking a name up, or about to make it (see ListFor).
  enum class Purpose { kFinding, kMaking };
  DosResult<Located> Locate(const DosPath& path, Purpose purpose = Purpose::kFinding);
  void Forget(const std::string& host_directory) { cache_.erase(host_directory); }
  // The host name for a name DOS makes in `listing`'s directory.
  std::string NewHostName(HostListing& listing, const FcbName& name);
  // The cached listing of a directory that this drive just changed, to be
  // changed alike (a copy when searches hold it); null when it is not the
  // one `seen` any more, and then it is dropped.
  std::shared_ptr<HostListing> ToUpdate(const std::string& host_directory,
                                        const std::shared_ptr<HostListing>& seen);
  // `at` was made as DOS's `name` / has gone: the listings follow.
  void Added(const Located& at, const FcbName& name, bool is_directory);
  void TakeIn(HostListing& listing, const Located& at, const FcbName& name, bool is_directory);
  void Removed(const Located& at);
  // Queues a listing just opened; the one opened longest ago is closed.
  void KeepOpen(const std::shared_ptr<HostListing>& listing);

  std::string root_;
  std::string mount_table_;
  std::shared_ptr<AliasBook> book_;
  std::shared_ptr<const HostMounts> mounts_;
  std::unordered_map<std::string, std::shared_ptr<HostListing>> cache_;
  // Host names looked up one by one in large directories not read (ListFor).
  std::unordered_map<std::string, size_t> looked_up_;
  std::deque<std::shared_ptr<HostListing>> open_;  // oldest first
};

}  // namespace platform
