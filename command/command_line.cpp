#include "command/command_line.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace korvane::command {

namespace {

// The names whose end need not be a blank: `cd..` and `dir/w` are CD and DIR.
constexpr std::array<std::string_view, 38> kInternalNames = {
    "BREAK", "CALL",  "CD",     "CHDIR",  "CLS",  "COPY",     "CTTY",   "DATE",     "DEL", "DIR",
    "ECHO",  "ERASE", "EXIT",   "FOR",    "GOTO", "IF",       "LH",     "LOADHIGH", "MD",  "MKDIR",
    "PATH",  "PAUSE", "PROMPT", "RD",     "REM",  "REN",      "RENAME", "RMDIR",    "SET", "SHIFT",
    "TIME",  "TYPE",  "VER",    "VERIFY", "VOL",  "TRUENAME", "LOCK",   "UNLOCK"};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsInternalName(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::find(kInternalNames.begin(), kInternalNames.end(), upper) != kInternalNames.end();
}

// Where an internal command's name ends inside a first word that runs on
// into its arguments, or npos.
size_t NameEnd(std::string_view word) {
  size_t end = word.find_first_of("/\\.+:;,=[]");
  if (end == std::string_view::npos || end == 0) return std::string_view::npos;
  return IsInternalName(word.substr(0, end)) ? end : std::string_view::npos;
}

// Reads one word from `line` at `i`: up to a blank, a redirection or a pipe
// outside quotes.
std::string ReadWord(std::string_view line, size_t& i) {
  std::string word;
  bool quoted = false;
  while (i < line.size()) {
    char c = line[i];
    if (!quoted && (IsBlank(c) || c == '<' || c == '>' || c == '|')) break;
    if (c == '"') quoted = !quoted;
    word += c;
    ++i;
  }
  return word;
}

}  // namespace

std::string Unquoted(std::string_view word) {
  std::string text;
  for (char c : word) {
    if (c != '"') text += c;
  }
  return text;
}

ParsedLine ParseCommandLine(std::string_view line) {
  ParsedLine parsed;
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '@') {
    parsed.pipeline.quiet = true;
    ++i;
  }
  SimpleCommand current;
  bool started = false;
  auto finish = [&]() -> bool {
    if (current.words.empty()) return false;
    parsed.pipeline.commands.push_back(std::move(current));
    current = SimpleCommand{};
    return true;
  };
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    char c = line[i];
    if (c == '|') {
      if (!finish()) {
        parsed.error = ParseError::kEmptyCommand;
        return parsed;
      }
      started = false;
      ++i;
      continue;
    }
    if (c == '<' || c == '>') {
      Redirection redirection;
      redirection.kind = c == '<' ? Redirection::kInput : Redirection::kOutput;
      ++i;
      if (c == '>' && i < line.size() && line[i] == '>') {
        redirection.kind = Redirection::kAppend;
        ++i;
      }
      while (i < line.size() && IsBlank(line[i])) ++i;
      redirection.target = Unquoted(ReadWord(line, i));
      if (redirection.target.empty()) {
        parsed.error = ParseError::kMissingTarget;
        return parsed;
      }
      current.redirections.push_back(std::move(redirection));
      continue;
    }
    if (!started) {
      current.start = i;
      started = true;
    }
    std::string word = ReadWord(line, i);
    if (current.words.empty()) {
      size_t end = NameEnd(word);
      if (end != std::string::npos) {
        current.words.push_back(word.substr(0, end));
        word = word.substr(end);
      }
    }
    current.words.push_back(std::move(word));
  }
  if (!finish() && !parsed.pipeline.commands.empty()) parsed.error = ParseError::kEmptyCommand;
  return parsed;
}

}  // namespace korvane::command
