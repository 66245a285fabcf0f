#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"

namespace platform {

// A path inside one drive: the names from the root down, in entry form.
// The empty path is the root.
using DosPath = std::vector<FcbName>;

// What a directory entry says about itself now.
struct EntryDetails {
  uint8_t attributes = 0;
  uint32_t size = 0;
  FileStamp stamp;
};

// One name of a directory listing, with the attribute bits that searches
// filter on (directory, hidden, system, volume label).
struct ListedName {
  FcbName name;
  uint8_t attributes = 0;
};

// A snapshot of the names of one directory, in the drive's own order.
// Invariant: the names are unique and stay as they are for the life of the
// snapshot; details are read when asked, so sizes and dates are current.
class DirectoryListing {
 public:
  virtual ~DirectoryListing() = default;
  const std::vector<ListedName>& names() const { return names_; }
  // The entry's details now; empty when it has gone since the snapshot.
  virtual std::optional<EntryDetails> Details(size_t index) const = 0;
  // The listed directory's own details as the snapshot found them (what
  // its "." and ".." entries show); empty when the drive must be asked.
  virtual std::optional<EntryDetails> OwnDetails() const { return std::nullopt; }
  // A search gave the name of entry `index` to a program.
  virtual void Shown(size_t /*index*/) const {}

 protected:
  std::vector<ListedName> names_;
};

enum class OpenMode : uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };

// An open file of a drive. Errors are DOS codes; codes 19-31 are device
// failures that DOS turns into critical errors.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  virtual DosResult<uint16_t> Read(void* buffer, uint16_t count) = 0;
  // A count of 0 cuts the file at the current position. A full disk writes
  // fewer bytes without an error.
  virtual DosResult<uint16_t> Write(const void* buffer, uint16_t count) = 0;
  virtual DosResult<uint32_t> Seek(int32_t offset, uint8_t origin) = 0;
  virtual DosResult<FileStamp> GetTime() = 0;
  virtual DosStatus SetTime(FileStamp stamp) = 0;
};

// One DOS drive. Paths are resolved by the caller (no "." or "..", no
// wildcards); a missing last name answers 2, a missing or non-directory
// name before it 3. Device failures answer 19-31.
class Drive {
 public:
  virtual ~Drive() = default;

  virtual bool removable() const = 0;
  // Whether the drive can be used at all now (a diskette is in it).
  virtual DosStatus CheckReady() { return {}; }

  virtual DosResult<std::shared_ptr<const DirectoryListing>> List(const DosPath& directory) = 0;
  // Details of an entry; the root answers as a directory.
  virtual DosResult<EntryDetails> Stat(const DosPath& path) = 0;

  virtual DosResult<std::unique_ptr<OpenFile>> Open(const DosPath& path, OpenMode mode) = 0;
  // Creates the file or cuts an existing one to nothing.
  virtual DosResult<std::unique_ptr<OpenFile>> Create(const DosPath& path, uint8_t attributes) = 0;
  virtual DosStatus Delete(const DosPath& path) = 0;
  virtual DosStatus Rename(const DosPath& from, const DosPath& to) = 0;
  virtual DosStatus SetAttributes(const DosPath& path, uint8_t attributes) = 0;
  virtual DosStatus MakeDirectory(const DosPath& path) = 0;
  virtual DosStatus RemoveDirectory(const DosPath& path) = 0;
  virtual DosResult<DiskFree> FreeSpace() = 0;

  // The host side, for drives that are host directories.
  virtual std::optional<std::string> HostPath(const DosPath&) { return std::nullopt; }
  // The drive path of a host path below this drive's directory (the host
  // directory itself is the root); empty when an entry on the way has no DOS name.
  virtual std::optional<DosPath> PathOfHost(const std::string&) { return std::nullopt; }
  virtual const std::string* host_root() const { return nullptr; }
};

}  // namespace platform
