#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace platform {

// The mounts of the host's mount table (the form of /proc/self/mountinfo)
// that a host drive must know of so that every walk of it ends on real
// files: the kernel's pseudo filesystems, which it never shows, and the
// other mount points, which may bring back a directory of their own path.
//
// A pseudo filesystem is one of the kernel's interface filesystems (proc,
// sysfs, devpts, cgroup, ...) wherever it is mounted, or any filesystem
// mounted on /proc, /sys, /dev or /run or below them (the memory
// filesystems of the system's run-time state; /tmp stays a real directory).
//
// Invariant: mount points are keyed by the device and inode of the
// directory that holds them, as that directory was when the table was read,
// so a listing finds its own by the stat of the directory it lists.
class HostMounts {
 public:
  // Reads the table at `table_path`; an unreadable table knows no mounts.
  static std::shared_ptr<const HostMounts> Read(const std::string& table_path);
  // The mounts of a table's text.
  explicit HostMounts(std::string_view table);

  // The mount points that the directory (device, inode) holds, each with
  // whether it is a pseudo filesystem; null when it holds none.
  const std::unordered_map<std::string, bool>* MountsIn(dev_t device, ino_t inode) const;
  // Whether a directory on `device` is on one of the kernel's interface
  // filesystems (a link into a memory filesystem below /dev or /run leads to
  // real files and is followed).
  bool IsPseudoDevice(dev_t device) const { return pseudo_devices_.count(device) != 0; }

 private:
  struct DirectoryKey {
    dev_t device;
    ino_t inode;
    bool operator==(const DirectoryKey&) const = default;
  };
  struct DirectoryKeyHash {
    size_t operator()(const DirectoryKey& k) const {
      return std::hash<unsigned long long>()(static_cast<unsigned long long>(k.device) * 1000003u ^
                                             static_cast<unsigned long long>(k.inode));
    }
  };

  std::unordered_map<DirectoryKey, std::unordered_map<std::string, bool>, DirectoryKeyHash>
      by_directory_;
  std::unordered_set<dev_t> pseudo_devices_;
};

}  // namespace platform
