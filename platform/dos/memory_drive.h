#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/drive.h"

namespace platform {

// A drive held in memory, for tests: entries keep the order they were made
// in, as on a DOS disk, and take the names they are given.
//
// Invariant: names are unique within a directory; a removed entry is marked
// gone so that open files and listings that still hold it see it so.
class MemoryDrive : public Drive {
 public:
  // `stamp` dates what is made through DOS; `free_bytes` is what 36h reports
  // and what writes through DOS may still add (a full drive writes short).
  explicit MemoryDrive(FileStamp stamp = {0, (1 << 5) | 1}, uint32_t free_bytes = 1 << 20);
  ~MemoryDrive() override;

  // Adds a file ("DIR\NAME.EXT") or directory, making directories on the way.
  void AddFile(std::string_view path, std::string_view contents,
               uint8_t attributes = kAttributeArchive);
  void AddDirectory(std::string_view path);
  // A file's contents (empty when there is none).
  std::string Contents(std::string_view path) const;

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

  struct Node;

 private:
  // The directory holding a path's last name (3 when missing) and the
  // position of that name in it (npos when absent).
  struct Place {
    Node* directory;
    size_t index;
  };
  DosResult<Place> Locate(const DosPath& path) const;
  Node* Make(std::string_view path, bool directory);

  std::shared_ptr<Node> root_;
  FileStamp stamp_;
  uint32_t free_bytes_;
};

}  // namespace platform
