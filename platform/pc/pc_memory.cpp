#include "platform/pc/pc_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform {

namespace {

// Services take a program's far pointers at their word: a buffer or a
// string that starts just below the end of the first megabyte runs on into
// this much more, private to the process and zero, instead of past the
// mapping (as far as a DOS call's 64 KB reach).
constexpr size_t kSpill = 0x10000;

// The block with its spill area behind it, anonymous, or null.
uint8_t* Reserve() {
  void* base = mmap(nullptr, PcMemory::kSize + kSpill, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return base == MAP_FAILED ? nullptr : static_cast<uint8_t*>(base);
}

// The block of `descriptor` mapped shared in front of a spill area, or null.
uint8_t* MapShared(int descriptor) {
  uint8_t* base = Reserve();
  if (base == nullptr) return nullptr;
  if (mmap(base, PcMemory::kSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, descriptor, 0) ==
      MAP_FAILED) {
    munmap(base, PcMemory::kSize + kSpill);
    return nullptr;
  }
  return base;
}

}  // namespace

// Anonymous memory, seen by this process only.
PcMemory PcMemory::CreatePrivate() {
  return PcMemory(Reserve(), -1, false);
}

PcMemory PcMemory::CreateShared() {
  // The file is close-on-exec: only a hand-off child gets it, by name of its
  // descriptor, and host commands never see the session's memory.
  int descriptor = memfd_create("korvane-pc", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (descriptor < 0) return PcMemory(nullptr, -1, false);
  if (ftruncate(descriptor, kSize) != 0 ||
      fcntl(descriptor, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
    close(descriptor);
    return PcMemory(nullptr, -1, false);
  }
  uint8_t* base = MapShared(descriptor);
  if (base == nullptr) {
    close(descriptor);
    return PcMemory(nullptr, -1, false);
  }
  return PcMemory(base, descriptor, false);
}

// The session's memory, from the descriptor that the parent passed.
PcMemory PcMemory::MapInherited(int descriptor) {
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || info.st_size != static_cast<off_t>(kSize)) {
    return PcMemory(nullptr, -1, true);
  }
  uint8_t* base = MapShared(descriptor);
  if (base == nullptr) return PcMemory(nullptr, -1, true);
  // Host commands that this program starts must not inherit it either.
  fcntl(descriptor, F_SETFD, FD_CLOEXEC);
  return PcMemory(base, descriptor, true);
}

PcMemory::PcMemory(PcMemory&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      inherited_(other.inherited_) {}

PcMemory& PcMemory::operator=(PcMemory&& other) noexcept {
  if (this != &other) {
    if (base_ != nullptr) munmap(base_, kSize + kSpill);
    if (descriptor_ >= 0) close(descriptor_);
    base_ = std::exchange(other.base_, nullptr);
    descriptor_ = std::exchange(other.descriptor_, -1);
    inherited_ = other.inherited_;
  }
  return *this;
}

PcMemory::~PcMemory() {
  if (base_ != nullptr) munmap(base_, kSize + kSpill);
  if (descriptor_ >= 0) close(descriptor_);
}

FarPtr PcMemory::ToFar(const void* p) const {
  auto linear = static_cast<uint32_t>(static_cast<const uint8_t*>(p) - base_);
  return FarPtr{static_cast<uint16_t>(linear & 0x0F), static_cast<uint16_t>(linear >> 4)};
}

FarPtr PcMemory::ToFar(const void* p, uint16_t segment) const {
  auto linear = static_cast<uint32_t>(static_cast<const uint8_t*>(p) - base_);
  return FarPtr{static_cast<uint16_t>(linear - (static_cast<uint32_t>(segment) << 4)), segment};
}

bool PcMemory::Contains(const void* p) const {
  auto* byte = static_cast<const uint8_t*>(p);
  return base_ != nullptr && byte >= base_ && byte < base_ + kSize;
}

uint16_t PcMemory::ReadWord(uint16_t segment, uint16_t offset) {
  // The high byte comes from the next offset of the same segment, wrapping
  // at 64 KB as the processor does.
  return static_cast<uint16_t>(ReadByte(segment, offset) |
                               ReadByte(segment, static_cast<uint16_t>(offset + 1)) << 8);
}

void PcMemory::WriteWord(uint16_t segment, uint16_t offset, uint16_t value) {
  WriteByte(segment, offset, static_cast<uint8_t>(value));
  WriteByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

}  // namespace platform
