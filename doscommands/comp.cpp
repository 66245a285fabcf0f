/*
 * Compares files byte by byte and prints the differences on standard output. CompMain gathers the
 * switches into one CompOptions, which is handed down unchanged, and asks for names the command
 * line did not give. CompareAll expands the first name into a list and works out a partner for
 * each entry, and ComparePair reads both files whole and compares them. A missing file ends only
 * its own pair, while a bad switch, a surplus parameter or an invalid drive ends the command with
 * exit code 1.
 */
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "doscommands/command_line.h"
#include "doscommands/commands.h"
#include "doscommands/console_io.h"
#include "doscommands/file_work.h"
#include "doscommands/messages.h"
#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

// The closing message in ComparePair spells this number out as text, so the two must change
// together.
constexpr int kMostMismatches = 10;

struct CompOptions {
  bool decimal = false;      // /D
  bool characters = false;   // /A
  bool ignore_case = false;  // /C
  bool lines = false;        // /L
  // Negative means /N was not given; ComparePair then insists on equal sizes.
  long first_lines = -1;     // /N:n, only the first n lines
};

std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, so characters above 127 must pass
  // through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Byte(unsigned char value, const CompOptions& options) {
  char text[8];
  if (options.characters) {
    std::snprintf(text, sizeof text, "%c", value);
  } else if (options.decimal) {
    std::snprintf(text, sizeof text, "%u", value);
  } else {
    std::snprintf(text, sizeof text, "%02X", value);
  }
  return text;
}

// Compares two files and reports as COMP does.
void ComparePair(const std::string& first, const std::string& second, const CompOptions& options) {
  OutLine("Comparing " + Upper(first) + " and " + Upper(second) + "...");
  auto a = ReadWholeFile(first);
  if (!a.ok()) {
    OutLine("Can't find/open file: " + Upper(first));
    return;
  }
  auto b = ReadWholeFile(second);
  if (!b.ok()) {
    OutLine("Can't find/open file: " + Upper(second));
    return;
  }
  std::string& x = a.value;
  std::string& y = b.value;
  // /N compares only the first lines, so the files need not be of one size.
  if (options.first_lines >= 0) {
    // Shortens the text just after its nth newline, and leaves a text with fewer newlines whole.
    // For n = 2, "a\nb\nc" meets its second newline at index 3 and is resized to 4 bytes,
    // "a\nb\n".
    auto cut = [&options](std::string& text) {
      long lines = 0;
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && ++lines == options.first_lines) {
          text.resize(i + 1);
          return;
        }
      }
    };
    cut(x);
    cut(y);
  } else if (x.size() != y.size()) {
    OutLine("Files are different sizes");
    OutLine();
    return;
  }
  int mismatches = 0;
  long line_number = 1;
  // After /N the two texts may still differ in length, so the loop must stop at the shorter one.
  const size_t length = std::min(x.size(), y.size());
  for (size_t i = 0; i < length && mismatches < kMostMismatches; ++i) {
    unsigned char p = static_cast<unsigned char>(x[i]);
    unsigned char q = static_cast<unsigned char>(y[i]);
    const bool same = options.ignore_case ? std::toupper(p) == std::toupper(q) : p == q;
    if (!same) {
      // The longest text is the 24 characters before a decimal offset plus 20 digits for a 64-bit
      // value, 45 bytes with the terminating zero. Offset 26 prints as 1A, or as 26 with /D.
      char where[48];
      if (options.lines) {
        std::snprintf(where, sizeof where, "Compare error at LINE %ld", line_number);
      } else if (options.decimal) {
        std::snprintf(where, sizeof where, "Compare error at OFFSET %zu", i);
      } else {
        std::snprintf(where, sizeof where, "Compare error at OFFSET %zX", i);
      }
      OutLine(where);
      OutLine("file1 = " + Byte(p, options));
      OutLine("file2 = " + Byte(q, options));
      ++mismatches;
    }
    // Lines are counted by the first file's newlines, and only after the byte is compared, so a
    // mismatch at the newline itself still belongs to the line it ends.
    if (p == '\n') ++line_number;
  }
  if (mismatches == kMostMismatches) {
    OutLine("10 Mismatches - ending compare");
  } else if (mismatches == 0 && x.size() == y.size()) {
    OutLine("Files compare OK");
  }
  OutLine();
}

// Compares every file that `first` names with its partner that `second`
// names: the same name in a drive or directory, or the name that a
// wildcard pattern makes of it.
void CompareAll(const std::string& first, const std::string& second, const CompOptions& options) {
  const SplitName from = Split(first);
  // An empty second name counts as a place too, so pressing Enter at the second prompt does not
  // stop the comparison.
  const bool second_is_place =
      second.empty() || second.back() == ':' || second.back() == '\\' || IsDirectory(second);
  std::vector<std::string> names;
  if (HasWildcards(from.name)) {
    auto found = FindEntries(first, 0);
    if (!found.ok() || found.value.empty()) {
      OutLine("Can't find/open file: " + Upper(first));
      return;
    }
    for (const FoundEntry& entry : found.value) names.push_back(entry.name);
  } else {
    // A plain name is not looked up here; ComparePair reports it if it cannot be read.
    names.push_back(from.name);
  }
  for (const std::string& name : names) {
    // If `second` is neither a place nor a pattern, it stays as it is and every file found is
    // compared with that one file.
    std::string partner = second;
    if (second_is_place) {
      partner = JoinPath(second, name);
    } else if (HasWildcards(Split(second).name)) {
      partner = Split(second).directory + ApplyNamePattern(name, Split(second).name);
    }
    ComparePair(from.directory + name, partner, options);
  }
}

}  // namespace

int CompMain(platform::Machine&) {
  const CommandLine line = ParseCommandLine(CommandTail());
  CompOptions options;
  for (const Switch& s : line.switches) {
    if (s.name == "D") {
      options.decimal = true;
    } else if (s.name == "A") {
      options.characters = true;
    } else if (s.name == "C") {
      options.ignore_case = true;
    } else if (s.name == "L") {
      options.lines = true;
    } else if (s.name == "N" && !s.value.empty() &&
               s.value.find_first_not_of("0123456789") == std::string::npos) {
      options.first_lines = std::atol(s.value.c_str());
      options.lines = true;
    } else {
      ErrLine(std::string(kInvalidSwitch) + " - /" + s.name);
      return 1;
    }
  }
  if (line.parameters.size() > 2) {
    ErrLine(std::string(kTooManyParameters) + " - " + line.parameters[2]);
    return 1;
  }
  std::string first = line.parameters.size() > 0 ? line.parameters[0] : "";
  std::string second = line.parameters.size() > 1 ? line.parameters[1] : "";
  // Names from the command line serve the first round only. Both are cleared after a yes, so each
  // later round prompts for them, while the switches stay in force.
  for (;;) {
    if (first.empty()) first = AskLine("Name of first file to compare: ");
    if (second.empty()) second = AskLine("Name of second file to compare: ");
    if (!DriveExists(first) || !DriveExists(second)) {
      ErrLine(kInvalidDrive);
      return 1;
    }
    if (!first.empty()) CompareAll(first, second, options);
    if (!AskYesNo("Compare more files (Y/N) ? ")) break;
    first.clear();
    second.clear();
  }
  return 0;
}

}  // namespace korvane::dos_commands
