#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What follows a DOS program's name on a host shell's command line: the
// program's command tail, and the files that <, > and >> give its standard
// input and output (empty: the console).
struct ProgramLine {
  std::string tail;
  std::string input;
  std::string output;
  bool append = false;
};

// None for a line that only the host shell can run: a pipe, a list, quotes,
// a variable or a substitution, a redirection of another descriptor, or a
// redirection without its file.
std::optional<ProgramLine> ParseProgramLine(std::string_view rest);

}  // namespace platform
