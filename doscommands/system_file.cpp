/*
 * Finds the command interpreter's file and the running program's own path, both by way of the
 * environment block that the current PSP points to. SystemFile tries COMSPEC first and falls back
 * on OwnProgramPath, searching that program's directory and then its parent.
 */
#include "doscommands/system_file.h"

#include <cctype>

#include "doscommands/file_work.h"
#include "platform/machine.h"
#include "platform/process/dos_environment.h"
#include "platform/process/program_segment.h"

namespace korvane::dos_commands {
namespace {

constexpr char kSystemFileName[] = "COMMAND.COM";

uint16_t EnvironmentSegment() {
  platform::Machine& machine = platform::TheMachine();
  return machine.memory().ReadWord(machine.dos().CurrentPsp(), platform::psp::kEnvironment);
}

// Only the last part of the path is compared, without regard to case, so a COMSPEC that names
// another interpreter is passed over.
bool NamesSystemFile(const std::string& path) {
  std::string name = Split(path).name;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name == kSystemFileName;
}

}  // namespace

std::string OwnProgramPath() {
  platform::PcMemory& memory = platform::TheMachine().memory();
  const uint16_t segment = EnvironmentSegment();
  uint16_t offset = 0;
  // Stops at the first of two NULs in a row. With "A=1" as the only variable they lie at 3 and 4,
  // and the path starts at 3 + 4 = 7. If none are found, offset ends past 0x8000 and the path is
  // empty.
  while (offset < 0x7FFF && !(memory.ReadByte(segment, offset) == 0 &&
                              memory.ReadByte(segment, static_cast<uint16_t>(offset + 1)) == 0)) {
    ++offset;
  }
  offset = static_cast<uint16_t>(offset + 4);  // the two NULs, then the word count
  std::string path;
  while (offset < 0x8000) {
    const char c = static_cast<char>(memory.ReadByte(segment, offset++));
    if (c == '\0') break;
    path += c;
  }
  return path;
}

std::optional<std::string> SystemFile() {
  platform::PcMemory& memory = platform::TheMachine().memory();
  if (auto comspec = platform::EnvironmentValue(memory, EnvironmentSegment(), "COMSPEC")) {
    if (NamesSystemFile(*comspec) && Exists(*comspec)) return *comspec;
  }
  // The command lies in DIST\DOS; the interpreter in DIST.
  const std::string own = FullPath(OwnProgramPath());
  std::string directory = Split(own).directory;
  for (int up = 0; up < 2; ++up) {
    const std::string candidate = directory + kSystemFileName;
    if (Exists(candidate)) return candidate;
    // Three characters are a root such as "C:\", which has no parent to try.
    if (directory.size() <= 3) break;
    directory = Split(directory.substr(0, directory.size() - 1)).directory;
  }
  return std::nullopt;
}

}  // namespace korvane::dos_commands
