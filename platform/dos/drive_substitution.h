#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/dos/drive.h"
#include "platform/pc/pc_memory.h"

namespace platform {

// The session's drive substitutions (SUBST) and joins (JOIN), kept in DOS's
// data in PC memory so that every program started later sees them.
//
// Layout (0060:0800): one 68-byte slot per drive letter A-Z: the kind
// (byte: 0 none, 1 the letter stands for a directory of another drive, 2
// the letter's drive appears in a directory of another drive), that other
// drive (byte, 0 = A), and the directory there ("\DIR\SUB", NUL-terminated,
// at most 63 characters, never the root for a join).
class DriveSubstitutions {
 public:
  enum Kind : uint8_t { kNone = 0, kSubstituted = 1, kJoined = 2 };
  struct Entry {
    Kind kind = kNone;
    uint8_t other = 0;
    std::string directory;
  };
  static constexpr uint16_t kOffset = 0x0800;
  static constexpr size_t kDirectoryLength = 63;

  explicit DriveSubstitutions(PcMemory& memory) : memory_(memory) {}

  Entry Get(uint8_t letter);
  void Set(uint8_t letter, const Entry& entry);
  void Clear(uint8_t letter) { Set(letter, Entry{}); }

 private:
  PcMemory& memory_;
};

// Puts the recorded joins and substitutions in place over the drives of the
// drive map: a joined drive loses its letter and answers inside the
// directory it is joined to; a substituted letter gets a drive that is a
// directory of another. Entries whose drives are gone are left out.
void ApplyDriveSubstitutions(PcMemory& memory, std::array<std::unique_ptr<Drive>, 26>& drives);

// Takes the joins and substitutions of ApplyDriveSubstitutions away again
// and puts the table's in place: after a program of the session ran SUBST
// or JOIN, the program that started it sees the drives as they now are.
void RefreshDriveSubstitutions(PcMemory& memory, std::array<std::unique_ptr<Drive>, 26>& drives);

// The drive path of a DOS directory text ("\DIR\SUB"); empty when a name
// in it is no DOS name.
std::optional<DosPath> DrivePathOf(const std::string& directory);

}  // namespace platform
