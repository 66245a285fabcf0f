#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Dos;
}

namespace korvane::command {

// What a command's first word names, as the interpreter runs it: a batch
// file (run here), a program that runs in the PC (a program of the PC such
// as the DOS commands, or a DOS program), or a host program (run with the
// rest of the line by the host shell).
struct FoundProgram {
  enum Kind { kBatch, kPc, kHost };
  Kind kind = kHost;
  std::string dos_path;   // empty for a host program that no drive holds
  std::string host_path;  // empty for a file inside a diskette image
};

// Looks for the program a first word names: a word with a drive or
// directory there only, else in the current directory and then along
// `path_list` (DOS's PATH), trying .COM, .EXE and .BAT for a name without
// extension. A host program that has no DOS name of its own (`x-www-browser`,
// `/usr/bin/date`) is looked for as the host shell would, along the host PATH.
std::optional<FoundProgram> FindProgram(platform::Dos& dos, std::string_view word,
                                        const std::string& path_list);

}  // namespace korvane::command
