#include "platform/cpu/program_line.h"

#include <vector>

#include "platform/words.h"

namespace platform {

std::optional<ProgramLine> ParseProgramLine(std::string_view rest) {
  // Wildcards stay in the tail: a DOS program reads them itself.
  if (rest.find_first_of("|;&`$()'\"") != std::string_view::npos) return std::nullopt;
  ProgramLine line;
  std::vector<std::string_view> words = SplitWords(rest);
  for (size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    const size_t mark = word.find_first_of("<>");
    if (mark == std::string_view::npos) {
      line.tail += ' ';
      line.tail += word;
      continue;
    }
    // A digit before the mark names another descriptor; a mark inside a
    // word is the host shell's to read.
    if (mark != 0) return std::nullopt;
    const bool input = word[0] == '<';
    const bool append = word.substr(0, 2) == ">>";
    std::string_view file = word.substr(append ? 2 : 1);
    if (file.empty()) {
      if (i + 1 == words.size()) return std::nullopt;
      file = words[++i];
    }
    if (file.find_first_of("<>") != std::string_view::npos) return std::nullopt;
    if (input) {
      line.input = file;
    } else {
      line.output = file;
      line.append = append;
    }
  }
  return line;
}

}  // namespace platform
