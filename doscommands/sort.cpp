/*
 * Sorts the lines of one file, or of handle 0 when no file is named, and prints them. The lines
 * are read into memory beside their comparison keys from KeyOf, the pairs are ordered by key, and
 * the original text is written out. Bad switches or extra parameters return 1 before input is
 * read.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/messages.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

// The key SORT compares a line by: from column `column` (from 0) on, with
// letters in one case, as DOS's collating order has it.
std::string KeyOf(const std::string& line, size_t column) {
  // The length test keeps substr from throwing; a line too short for the column gets an empty key
  // and sorts first, or last under /R.
  std::string key = column < line.size() ? line.substr(column) : std::string();
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

int SortMain(platform::Machine& machine) {
  const CommandLine line = ParseCommandLine(CommandTail());
  bool reverse = false;
  size_t column = 0;
  for (const Switch& s : line.switches) {
    if (s.name == "R") {
      reverse = true;
    } else if (s.name.size() > 1 && s.name[0] == '+' &&
               s.name.find_first_not_of("0123456789", 1) == std::string::npos) {
      const long n = std::atol(s.name.c_str() + 1);
      // /+3 gives column 2, and /+0 falls back to the whole line.
      column = n > 0 ? static_cast<size_t>(n - 1) : 0;
    } else {
      ErrLine(std::string(kInvalidSwitch) + " - /" + s.name);
      return 1;
    }
  }
  if (line.parameters.size() > 1) {
    ErrLine(std::string(kTooManyParameters) + " - " + line.parameters[1]);
    return 1;
  }
  uint16_t handle = 0;
  if (line.parameters.size() == 1) {
    auto file = machine.dos().Open(line.parameters[0].c_str(), 0);
    if (!file.ok()) {
      ErrLine(std::string(kFileNotFound) + " - " + line.parameters[0]);
      return 1;
    }
    handle = file.value;
  }
  InputLines input(handle);
  std::vector<std::pair<std::string, std::string>> lines;
  std::string text;
  while (input.Next(text)) lines.emplace_back(KeyOf(text, column), text);
  // Handle 0 was not opened here, so it is left open.
  if (handle != 0) (void)machine.dos().Close(handle);
  // The sort is stable and /R swaps the operands, so lines with equal keys keep their input order
  // both ways.
  std::stable_sort(lines.begin(), lines.end(), [reverse](const auto& a, const auto& b) {
    return reverse ? b.first < a.first : a.first < b.first;
  });
  for (const auto& [key, original] : lines) OutLine(original);
  return 0;
}

}  // namespace korvane::dos_commands
