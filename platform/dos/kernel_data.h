#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/pc_memory.h"

namespace platform {

// DOS's own data in PC memory (0060:0000-0060:10FF), which every program of
// a session sees: the current drive, each drive's current directory and the
// counter that keeps handler addresses unique across programs.
//
// Layout: 4-byte signature "KVDK" at 0 (absent: not yet booted), current
// drive (0 = A) at 4, handler counter word at 6, the descriptor of the
// session's alias book plus one at 8 (word, 0: none), and from 10h one 64-byte
// slot per drive A-Z holding its current directory without drive or leading
// backslash ("DIR\SUB"), NUL-terminated.
class KernelData {
 public:
  static constexpr uint16_t kSegment = 0x0060;
  static constexpr size_t kDirectoryLength = 63;

  explicit KernelData(PcMemory& memory) : memory_(memory) {}

  bool booted();
  // Writes the signature, drive 0 and empty directories.
  void Boot(uint8_t current_drive);

  uint8_t current_drive() { return memory_.ReadByte(kSegment, 4); }
  void set_current_drive(uint8_t drive) { memory_.WriteByte(kSegment, 4, drive); }
  uint16_t NextHandlerNumber();
  // The session's alias book (see AliasBook), -1 when there is none.
  int alias_book() { return memory_.ReadWord(kSegment, 8) - 1; }
  void set_alias_book(int descriptor) {
    memory_.WriteWord(kSegment, 8, static_cast<uint16_t>(descriptor + 1));
  }

  std::string directory(uint8_t drive);
  // Directories longer than kDirectoryLength are refused by the caller.
  void set_directory(uint8_t drive, const std::string& directory);

 private:
  PcMemory& memory_;
};

}  // namespace platform
