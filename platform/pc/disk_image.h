#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <sys/types.h>

struct stat;

namespace platform {

// What a diskette drive holds now.
enum class Medium : uint8_t {
  kNone,   // the door is open
  kBlank,  // a diskette that was never formatted (an image file not made yet)
  kImage,  // a diskette with its bytes
};

// The bytes of the diskette in one drive: a host file in use, a byte vector
// in tests. Sectors are laid over these bytes by the diskette BIOS.
class DiskImage {
 public:
  virtual ~DiskImage() = default;

  // What is in the drive. `identity` changes whenever another diskette is
  // put in (a replaced image file), so that open files notice the change.
  struct Look {
    Medium medium = Medium::kNone;
    bool read_only = false;
    uint64_t bytes = 0;
    uint64_t identity = 0;
  };
  virtual Look Probe() = 0;

  // Whole transfers inside the image; false when the host refuses them.
  virtual bool Read(uint64_t offset, void* buffer, size_t count) = 0;
  virtual bool Write(uint64_t offset, const void* buffer, size_t count) = 0;
  // Gives the diskette `bytes` bytes, zero-filled where they are new; a blank
  // diskette becomes one with bytes.
  virtual bool Resize(uint64_t bytes) = 0;
};

// An image held in memory. Invariant: `bytes` is the diskette unless the
// medium is not kImage.
class MemoryDiskImage : public DiskImage {
 public:
  explicit MemoryDiskImage(std::vector<uint8_t> bytes, bool read_only = false);
  // A drive with its door open (kNone) or holding a blank diskette (kBlank).
  explicit MemoryDiskImage(Medium medium);

  Look Probe() override;
  bool Read(uint64_t offset, void* buffer, size_t count) override;
  bool Write(uint64_t offset, const void* buffer, size_t count) override;
  bool Resize(uint64_t bytes) override;

  // Puts another diskette in the drive.
  void Replace(std::vector<uint8_t> bytes);
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  Medium medium_;
  bool read_only_;
  std::vector<uint8_t> bytes_;
  uint64_t identity_ = 1;
};

// An image file of the host, opened for each transfer so that a file
// replaced between two of them is read as the new diskette. An empty path is
// a drive with its door open; a missing file is a blank diskette. A file the
// user may not write is a write-protected diskette.
class FileDiskImage : public DiskImage {
 public:
  explicit FileDiskImage(std::string path) : path_(std::move(path)) {}

  Look Probe() override;
  bool Read(uint64_t offset, void* buffer, size_t count) override;
  bool Write(uint64_t offset, const void* buffer, size_t count) override;
  bool Resize(uint64_t bytes) override;

 private:
  // The file as last seen: a change that this image did not make itself is
  // another diskette.
  struct Seen {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t seconds = 0;
    long nanoseconds = 0;
    friend bool operator==(const Seen&, const Seen&) = default;
  };
  uint64_t Noticed(const struct stat* st);
  void Wrote(int fd);

  std::string path_;
  Seen seen_;
  uint64_t identity_ = 0;
};

}  // namespace platform
