#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A DOS program file as the loader reads it: a .COM image, or an .EXE's
// header fields and the load module behind it.
struct ProgramFile {
  enum class Kind : uint8_t { kCom, kExe };
  Kind kind = Kind::kCom;
  // The bytes that are loaded: the whole .COM file, or the .EXE's load module.
  std::vector<uint8_t> image;
  // .EXE only: paragraphs wanted beyond the image, the entry point and the
  // stack relative to the load segment, and the words to relocate.
  uint16_t min_alloc = 0;
  uint16_t max_alloc = 0;
  uint16_t ss = 0, sp = 0, cs = 0, ip = 0;
  struct Relocation {
    uint16_t offset, segment;
  };
  std::vector<Relocation> relocations;
};

// Whether a file's first bytes are those of an .EXE program (MZ, or ZM as
// some linkers wrote it).
bool HasExeSignature(const std::vector<uint8_t>& bytes);

// Whether the first bytes are a host program's (an ELF file, a script).
bool IsHostExecutable(const std::vector<uint8_t>& bytes);

// Whether a program file's name and first bytes make it a DOS program that
// runs on the PC's processor: a .COM file or an .EXE file that starts with
// MZ, and not a host executable.
bool IsPcProgram(std::string_view dos_name, const std::vector<uint8_t>& first_bytes);

// Reads a program file; `error` says what is wrong with one that cannot
// be loaded (a header cut short or out of its file, relocations past its end).
struct ProgramFileResult {
  ProgramFile file;
  std::string error;
  bool ok() const { return error.empty(); }
};
ProgramFileResult ReadProgramFile(const std::vector<uint8_t>& bytes);

}  // namespace platform
