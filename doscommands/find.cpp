/*
 * Searches input lines for a quoted text: it parses the command tail, checks the switches,
 * unquotes the first parameter and hands each input to Search. With no file names it reads handle
 * 0 and prints bare lines or a bare count; with names it opens them in turn and prints a header
 * for each that opens. Search matches and prints, and the sum of the counts it returns decides
 * between the found and not-found exit codes.
 */
#include <cstdio>
#include <string>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/file_work.h"
#include "doscommands/messages.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

// FIND's exit codes.
constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kError = 2;

struct FindOptions {
  bool without = false;  // /V
  bool count = false;    // /C
  bool numbers = false;  // /N
};

// The text between the quotes, a doubled quote standing for one; empty
// when `parameter` is not quoted.
std::optional<std::string> Unquote(const std::string& parameter) {
  if (parameter.size() < 2 || parameter.front() != '"' || parameter.back() != '"') {
    return std::nullopt;
  }
  std::string text;
  // The bounds leave out the outer quotes. When an inner quote is followed by another, one is
  // added and the second is skipped, so "say ""hi""" gives say "hi".
  for (size_t i = 1; i + 1 < parameter.size(); ++i) {
    text += parameter[i];
    if (parameter[i] == '"' && parameter[i + 1] == '"') ++i;
  }
  return text;
}

// Searches the lines of `input`, writing what the options ask for; the
// number of lines that were chosen.
long Search(InputLines& input, const std::string& text, const FindOptions& options) {
  std::string line;
  long chosen = 0;
  long number = 0;
  while (input.Next(line)) {
    ++number;
    const bool has = line.find(text) != std::string::npos;
    // One test serves both senses: without /V a line lacking the text is skipped, and with /V a
    // line holding it is.
    if (has == options.without) continue;
    ++chosen;
    if (options.count) continue;
    if (options.numbers) Out("[" + std::to_string(number) + "]");
    OutLine(line);
  }
  return chosen;
}

}  // namespace

int FindMain(platform::Machine& machine) {
  const CommandLine line = ParseCommandLine(CommandTail());
  if (const Switch* unknown = line.Unknown({"V", "C", "N"})) {
    ErrLine(std::string(kInvalidSwitch) + " - /" + unknown->name);
    return kError;
  }
  if (line.parameters.empty()) {
    ErrLine(kRequiredParameterMissing);
    return kError;
  }
  const std::optional<std::string> text = Unquote(line.parameters[0]);
  if (!text) {
    ErrLine(kParameterFormat);
    return kError;
  }
  FindOptions options;
  options.without = line.Has("V");
  options.count = line.Has("C");
  options.numbers = line.Has("N");

  long total = 0;
  if (line.parameters.size() == 1) {
    InputLines input(0);
    total = Search(input, *text, options);
    if (options.count) OutLine(std::to_string(total));
    return total > 0 ? kFound : kNotFound;
  }
  platform::Dos& dos = machine.dos();
  int result = kNotFound;
  for (size_t i = 1; i < line.parameters.size(); ++i) {
    std::string name = line.parameters[i];
    // Only the displayed name is upper-cased; Open gets the parameter as typed.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto file = dos.Open(line.parameters[i].c_str(), 0);
    if (!file.ok()) {
      ErrLine(std::string(kFileNotFound) + " - " + name);
      result = kError;
      continue;
    }
    InputLines input(file.value);
    if (options.count) {
      const long found = Search(input, *text, options);
      OutLine("\n---------- " + name + ": " + std::to_string(found));
      total += found;
    } else {
      OutLine("\n---------- " + name);
      total += Search(input, *text, options);
    }
    (void)dos.Close(file.value);
  }
  // A file that failed to open outranks matches in the others, so the code is 2 even when total is
  // above 0.
  if (result == kError) return kError;
  return total > 0 ? kFound : kNotFound;
}

}  // namespace korvane::dos_commands
