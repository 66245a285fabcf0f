/*
 * Backs a disk with either a byte vector or a host file, behind the same probe, read, write and
 * resize calls. Probe reports the medium, whether it is read-only, its size and an identity
 * number, which goes up when the contents were exchanged from outside. The object's own writes and
 * resizes leave that number alone. The file version opens the host file anew for each transfer and
 * recognises outside changes by comparing stat results with those it last remembered.
 */
#include "platform/pc/disk_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace platform {

MemoryDiskImage::MemoryDiskImage(std::vector<uint8_t> bytes, bool read_only)
    : medium_(Medium::kImage), read_only_(read_only), bytes_(std::move(bytes)) {}

MemoryDiskImage::MemoryDiskImage(Medium medium) : medium_(medium), read_only_(false) {}

DiskImage::Look MemoryDiskImage::Probe() {
  uint64_t size = medium_ == Medium::kImage ? bytes_.size() : 0;
  return {medium_, read_only_, size, identity_};
}

bool MemoryDiskImage::Read(uint64_t offset, void* buffer, size_t count) {
  // The whole range must fit: with 1024 bytes, 512 at offset 512 pass and 512 at offset 513 are
  // refused, nothing copied.
  if (medium_ != Medium::kImage || offset + count > bytes_.size()) return false;
  std::memcpy(buffer, bytes_.data() + offset, count);
  return true;
}

bool MemoryDiskImage::Write(uint64_t offset, const void* buffer, size_t count) {
  if (medium_ != Medium::kImage || read_only_ || offset + count > bytes_.size()) return false;
  std::memcpy(bytes_.data() + offset, buffer, count);
  return true;
}

bool MemoryDiskImage::Resize(uint64_t bytes) {
  if (medium_ == Medium::kNone || read_only_) return false;
  // An existing image keeps the bytes that fit, and growth is filled with zeros.
  if (medium_ == Medium::kBlank) bytes_.clear();
  medium_ = Medium::kImage;
  bytes_.resize(bytes);
  return true;
}

void MemoryDiskImage::Replace(std::vector<uint8_t> bytes) {
  medium_ = Medium::kImage;
  bytes_ = std::move(bytes);
  ++identity_;
}

namespace {

// Whether the user may write the file: root may write any file that has a
// write bit, as the host drives see it.
bool Writable(const std::string& path, const struct stat& st) {
  // The mode bits decide for root because access() would grant it even a 0444 file; here 0444 &
  // 0222 is 0, so that file is read-only.
  if (geteuid() == 0) return (st.st_mode & 0222) != 0;
  return access(path.c_str(), W_OK) == 0;
}

// A transfer of all `count` bytes, going on after short ones.
template <typename Transfer, typename Buffer>
bool Whole(Transfer transfer, int fd, Buffer buffer, size_t count, uint64_t offset) {
  while (count > 0) {
    ssize_t done = transfer(fd, buffer, count, static_cast<off_t>(offset));
    // End of file counts as failure too, and by then part of the buffer may already be filled.
    if (done <= 0) return false;
    buffer += done;
    count -= static_cast<size_t>(done);
    offset += static_cast<uint64_t>(done);
  }
  return true;
}

}  // namespace

DiskImage::Look FileDiskImage::Probe() {
  if (path_.empty()) return {};
  struct stat st {};
  // A missing file is a blank medium, which Resize can turn into an image by creating the file.
  if (stat(path_.c_str(), &st) != 0) return {Medium::kBlank, false, 0, Noticed(nullptr)};
  if (!S_ISREG(st.st_mode)) return {};
  return {Medium::kImage, !Writable(path_, st), static_cast<uint64_t>(st.st_size), Noticed(&st)};
}

uint64_t FileDiskImage::Noticed(const struct stat* st) {
  Seen now;
  if (st != nullptr) {
    now = {true, st->st_dev, st->st_ino, st->st_size, st->st_mtim.tv_sec, st->st_mtim.tv_nsec};
  }
  // Appearing, vanishing, or a new inode, size or modification time each raise the identity once,
  // since the new state is remembered.
  if (!(now == seen_)) {
    seen_ = now;
    ++identity_;
  }
  return identity_;
}

// Remembers the state our own change left, so that the next Probe doesn't take it for an exchanged
// disk.
void FileDiskImage::Wrote(int fd) {
  struct stat st {};
  if (fstat(fd, &st) == 0) {
    seen_ = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  }
}

bool FileDiskImage::Read(uint64_t offset, void* buffer, size_t count) {
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = Whole(pread, fd, static_cast<uint8_t*>(buffer), count, offset);
  close(fd);
  return ok;
}

bool FileDiskImage::Write(uint64_t offset, const void* buffer, size_t count) {
  int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = Whole(pwrite, fd, static_cast<const uint8_t*>(buffer), count, offset);
  Wrote(fd);
  close(fd);
  return ok;
}

bool FileDiskImage::Resize(uint64_t bytes) {
  if (path_.empty()) return false;
  int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = ftruncate(fd, static_cast<off_t>(bytes)) == 0;
  // Needed even if ftruncate failed, as open may have just created the file.
  Wrote(fd);
  close(fd);
  return ok;
}

}  // namespace platform
