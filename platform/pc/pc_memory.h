#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// A real-mode address: offset word, then segment word, as stored in memory.
struct FarPtr {
  uint16_t offset = 0;
  uint16_t segment = 0;

  uint32_t linear() const { return (static_cast<uint32_t>(segment) << 4) + offset; }
  bool is_null() const { return offset == 0 && segment == 0; }
  friend bool operator==(FarPtr, FarPtr) = default;
};

// The PC's first megabyte: interrupt vectors at 0000h, the BIOS data area at
// 0040h, DOS's own data, conventional memory up to KORVANE_MEMORY, the video
// buffers at B000h and B800h and the ROM at F000h. Every program of one session
// (the loader and each shell it runs) maps the same block, so far pointers that
// one program stores are valid in the next, as on a PC.
//
// Invariant: the block is kSize bytes and never moves while mapped; a far
// pointer and a plain pointer into it convert both ways.
class PcMemory {
 public:
  static constexpr uint32_t kSize = 0x100000;

  // A private block, zero-filled (tests, and a program started by hand).
  static PcMemory CreatePrivate();
  // A block that child processes can map: backed by a sealed memory file.
  static PcMemory CreateShared();
  // Maps the block that a parent process created and passed by descriptor.
  static PcMemory MapInherited(int descriptor);

  PcMemory(PcMemory&&) noexcept;
  PcMemory& operator=(PcMemory&&) noexcept;
  PcMemory(const PcMemory&) = delete;
  PcMemory& operator=(const PcMemory&) = delete;
  ~PcMemory();

  uint8_t* Linear(uint32_t address) { return base_ + (address & (kSize - 1)); }
  uint8_t* At(FarPtr p) { return Linear(p.linear()); }
  uint8_t* At(uint16_t segment, uint16_t offset) { return At(FarPtr{offset, segment}); }

  // The far pointer of a plain pointer into the block, normalised so that the
  // offset is below 16 unless `segment` is given, in which case the offset is
  // taken relative to that segment.
  FarPtr ToFar(const void* p) const;
  FarPtr ToFar(const void* p, uint16_t segment) const;
  bool Contains(const void* p) const;

  uint8_t ReadByte(uint16_t segment, uint16_t offset) { return *At(segment, offset); }
  uint16_t ReadWord(uint16_t segment, uint16_t offset);
  void WriteByte(uint16_t segment, uint16_t offset, uint8_t value) { *At(segment, offset) = value; }
  void WriteWord(uint16_t segment, uint16_t offset, uint16_t value);

  // The descriptor a child process maps (shared blocks only; -1 otherwise).
  int descriptor() const { return descriptor_; }
  // False when the block could not be created or mapped (nothing may be read).
  bool mapped() const { return base_ != nullptr; }
  // True for a block mapped from a parent: the machine in it is already
  // booted, so nothing that boot lays out (vectors, BIOS data, DOS data, the
  // memory chain) may be laid out again.
  bool inherited() const { return inherited_; }

 private:
  PcMemory(uint8_t* base, int descriptor, bool inherited)
      : base_(base), descriptor_(descriptor), inherited_(inherited) {}
  uint8_t* base_ = nullptr;
  int descriptor_ = -1;
  bool inherited_ = false;
};

}  // namespace platform
