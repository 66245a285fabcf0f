/*
 * Takes DOS command lines apart, rewrites them for the host's sh, and works out which names and
 * directories to try for a program word. The functions share no state and only handle text; the
 * one lookup goes through the finder given to HostShellCommand. The tail functions fit in
 * sequence: cut off the program word, then take what follows /C.
 */
#include "platform/process/comspec_tail.h"

#include <cctype>

namespace platform {

namespace {

// A separator between the words of a DOS command line.
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The text in capitals, for comparing DOS extensions.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Quotes a host path for sh when it holds anything the shell would read.
std::string ShellQuoted(const std::string& path) {
  // An empty path is quoted too, since sh would otherwise see no word at all.
  bool plain = !path.empty();
  for (char c : path) {
    if (!std::isalnum(static_cast<unsigned char>(c)) &&
        std::string_view("/._-+,:@%").find(c) == std::string_view::npos) {
      plain = false;
    }
  }
  if (plain) return path;
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote closes, an escaped one follows
      // and a new one opens: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

std::string_view TailOfCommandLine(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  while (start < line.size() && !IsBlank(line[start])) ++start;
  return line.substr(start);
}

std::optional<std::string> CommandOfInterpreterTail(std::string_view tail) {
  size_t i = 0;
  while (i < tail.size()) {
    if (IsBlank(tail[i])) {
      ++i;
      continue;
    }
    if (tail[i] == '/' && i + 1 < tail.size() &&
        std::toupper(static_cast<unsigned char>(tail[i + 1])) == 'C') {
      size_t start = i + 2;
      while (start < tail.size() && IsBlank(tail[start])) ++start;
      return std::string(tail.substr(start));
    }
    // A switch, or the interpreter's own directory argument: dropped.
    while (i < tail.size() && !IsBlank(tail[i])) ++i;
  }
  return std::nullopt;
}

// Replaces only the first word, so sh still reads the rest as written. A blank command or a word
// the finder doesn't know comes back unchanged.
std::string HostShellCommand(std::string_view command, const ProgramFinder& find_program) {
  size_t start = 0;
  while (start < command.size() && IsBlank(command[start])) ++start;
  size_t end = start;
  while (end < command.size() && !IsBlank(command[end])) ++end;
  if (end == start) return std::string(command);
  std::optional<std::string> host = find_program(command.substr(start, end - start));
  if (!host) return std::string(command);
  return std::string(command.substr(0, start)) + ShellQuoted(*host) +
         std::string(command.substr(end));
}

std::string WithDirectoryReport(std::string_view command, int descriptor) {
  // The trap runs when the shell exits, also by `exit` inside the command;
  // on its own line, so that nothing the command holds can join it.
  return "trap 'pwd 2>/dev/null >&" + std::to_string(descriptor) + "' EXIT\n" +
         std::string(command);
}

std::vector<std::string> ProgramNameCandidates(std::string_view word) {
  size_t name_start = word.find_last_of("\\/:");
  name_start = name_start == std::string_view::npos ? 0 : name_start + 1;
  std::string_view name = word.substr(name_start);
  if (name.empty()) return {};
  // Searched in the name alone, so the dot in "C:\A.B\RUN" doesn't count as an extension.
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    std::string base(word);
    return {base + ".COM", base + ".EXE", base + ".BAT"};
  }
  std::string extension = Upper(name.substr(dot));
  if (extension == ".COM" || extension == ".EXE" || extension == ".BAT") return {std::string(word)};
  return {};
}

bool HasDirectoryPart(std::string_view word) {
  return word.find_first_of("\\/:") != std::string_view::npos;
}

// The empty first entry adds no prefix to the word. "C:\DOS;;D:" gives "", "C:\DOS\" and "D:".
std::vector<std::string> ProgramSearchDirectories(std::string_view word,
                                                  std::string_view path_list) {
  std::vector<std::string> directories{""};
  if (HasDirectoryPart(word)) return directories;
  size_t start = 0;
  while (start <= path_list.size()) {
    size_t end = path_list.find(';', start);
    if (end == std::string_view::npos) end = path_list.size();
    std::string directory(path_list.substr(start, end - start));
    if (!directory.empty()) {
      // "D:" stays bare because "D:\" would mean the root, not that drive's current directory.
      if (directory.back() != '\\' && directory.back() != ':') directory += '\\';
      directories.push_back(directory);
    }
    start = end + 1;
  }
  return directories;
}

}  // namespace platform
