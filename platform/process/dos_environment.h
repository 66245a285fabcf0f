#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/pc_memory.h"

namespace platform {

// The DOS path of a host path, empty when no drive holds it.
using DosPathOfHost = std::function<std::string(const std::string& host_path)>;

// The host shell that runs commands: the host's COMSPEC, or /bin/sh when it
// has none (an empty COMSPEC counts as none).
std::string HostShell(const std::vector<std::string>& host_environment);

// The host directory of the PC's own programs, COMMAND.COM and the DOS
// directory of the external commands: the programs' own directory when it
// holds COMMAND.COM, else the one that KORVANE_DIST names (an installed copy
// of Korvane lives apart from them); empty when neither holds it.
std::string DistributionDirectory(const std::vector<std::string>& host_environment,
                                  const std::string& program_directory);

// The strings of the DOS environment made from the host environment: every
// host string in its order, but PATH with each directory in DOS form
// ("C:\USR\BIN;C:\BIN", directories that no drive holds left out) after
// the distribution's DOS directory, and COMSPEC naming the command
// interpreter by its DOS path (added when the host has none): the host's
// COMSPEC, else the distribution's COMMAND.COM, else /bin/sh; a host shell
// that no drive holds keeps its host path.
std::vector<std::string> DosEnvironmentStrings(const std::vector<std::string>& host_environment,
                                               const DosPathOfHost& dos_path_of,
                                               const std::string& distribution = {});

// An environment block as DOS lays it out: the strings, each NUL-terminated,
// a closing NUL, and, when `program` is given, the word 1 and the program's
// path (DOS 3 and later). Strings that would take the block past 32 KB are
// left out.
std::vector<uint8_t> EnvironmentBlock(const std::vector<std::string>& strings,
                                      const std::string* program);

// The strings of the environment block at `segment`.
std::vector<std::string> ReadEnvironmentStrings(PcMemory& memory, uint16_t segment);

// The value of `name` (matched exactly at the start of a string).
std::optional<std::string> EnvironmentValue(PcMemory& memory, uint16_t segment,
                                            std::string_view name);

}  // namespace platform
