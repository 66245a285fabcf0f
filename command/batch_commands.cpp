#include <cctype>
#include <cstdlib>

#include "command/builtins.h"
#include "command/file_search.h"
#include "command/program_search.h"
#include "platform/machine.h"

namespace korvane::command {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=';
}

// The next word of `text` from `i` (blanks, commas, semicolons and equals
// signs separate words in IF and FOR), `i` moved past it.
std::string_view NextWord(std::string_view text, size_t& i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  size_t start = i;
  while (i < text.size() && !IsBlank(text[i])) ++i;
  return text.substr(start, i - start);
}

std::string_view Rest(std::string_view text, size_t i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return text.substr(i);
}

}  // namespace

void Builtins::Call(CommandContext& c) {
  std::string_view line = Rest(c.rest, 0);
  if (line.empty()) return;
  ParsedLine parsed = ParseCommandLine(line);
  if (parsed.pipeline.commands.empty()) return;
  const SimpleCommand& command = parsed.pipeline.commands[0];
  std::optional<FoundProgram> found = FindProgram(
      c.shell.machine().dos(), Unquoted(command.words[0]), c.shell.Variable("PATH").value_or(""));
  if (found && found->kind == FoundProgram::kBatch && parsed.pipeline.commands.size() == 1) {
    std::vector<std::string> parameters{command.words[0]};
    for (size_t i = 1; i < command.words.size(); ++i) parameters.push_back(command.words[i]);
    c.shell.RunBatch(found->dos_path, std::move(parameters), true);
    return;
  }
  c.shell.RunNested(line, c.streams);
}

void Builtins::Goto(CommandContext& c) {
  if (c.shell.batches_.empty()) return;
  size_t i = 0;
  std::string label = Upper(NextWord(c.rest, i));
  if (!label.empty() && label[0] == ':') label = label.substr(1);
  if (label.size() > 8) label.resize(8);
  BatchFrame& frame = c.shell.batches_.back();
  frame.offset = 0;
  while (std::optional<std::string> line = c.shell.NextBatchLine()) {
    size_t at = line->find_first_not_of(" \t");
    if (at == std::string::npos || (*line)[at] != ':') continue;
    size_t j = at + 1;
    std::string found = Upper(NextWord(*line, j));
    if (found.size() > 8) found.resize(8);
    if (found == label) return;
  }
  WriteLine(c.streams, "Label not found");
  c.shell.batches_.pop_back();
}

void Builtins::Shift(CommandContext& c) {
  if (c.shell.batches_.empty()) return;
  BatchFrame& frame = c.shell.batches_.back();
  if (frame.shift < frame.parameters.size()) ++frame.shift;
}

void Builtins::If(CommandContext& c) {
  std::string_view text = c.rest;
  size_t i = 0;
  bool negate = false;
  size_t before = i;
  std::string word = Upper(NextWord(text, i));
  if (word == "NOT") {
    negate = true;
    before = i;
    word = Upper(NextWord(text, i));
  }
  bool condition = false;
  if (word == "ERRORLEVEL") {
    std::string number(NextWord(text, i));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
      WriteLine(c.streams, message::kSyntaxError);
      return;
    }
    condition = c.shell.error_level_ >= std::atoi(number.c_str());
  } else if (word == "EXIST") {
    std::string name = Unquoted(NextWord(text, i));
    if (name.empty()) {
      WriteLine(c.streams, message::kSyntaxError);
      return;
    }
    platform::Dos& dos = c.shell.machine().dos();
    condition =
        !FindEntries(dos, name, 0).empty() ||
        (!HasWildcards(name) && IsDirectory(dos, name) && !name.empty() && name.back() != ':');
  } else {
    // string1==string2: the strings are compared as typed, quotes and case included.
    size_t start = before;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    size_t equals = text.find("==", start);
    if (equals == std::string_view::npos) {
      WriteLine(c.streams, message::kSyntaxError);
      return;
    }
    std::string_view left = text.substr(start, equals - start);
    while (!left.empty() && (left.back() == ' ' || left.back() == '\t')) left.remove_suffix(1);
    i = equals + 2;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t right_start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    std::string_view right = text.substr(right_start, i - right_start);
    condition = left == right;
  }
  std::string_view command = Rest(text, i);
  if (command.empty()) {
    WriteLine(c.streams, message::kSyntaxError);
    return;
  }
  if (condition != negate) c.shell.RunNested(command, c.streams);
}

void Builtins::For(CommandContext& c) {
  std::string_view text = c.rest;
  size_t i = 0;
  std::string variable(NextWord(text, i));
  std::string in = Upper(NextWord(text, i));
  size_t open = text.find('(', i);
  size_t close = open == std::string_view::npos ? open : text.find(')', open);
  if (variable.size() != 2 || variable[0] != '%' || in != "IN" || open == std::string_view::npos ||
      close == std::string_view::npos ||
      text.substr(i, open - i).find_first_not_of(" \t") != std::string_view::npos) {
    WriteLine(c.streams, message::kSyntaxError);
    return;
  }
  std::string_view set = text.substr(open + 1, close - open - 1);
  i = close + 1;
  std::string do_word = Upper(NextWord(text, i));
  std::string_view command = Rest(text, i);
  if (do_word != "DO" || command.empty()) {
    WriteLine(c.streams, message::kSyntaxError);
    return;
  }
  platform::Dos& dos = c.shell.machine().dos();
  std::vector<std::string> items;
  size_t j = 0;
  for (std::string_view item = NextWord(set, j); !item.empty(); item = NextWord(set, j)) {
    if (!HasWildcards(item)) {
      items.emplace_back(item);
      continue;
    }
    std::string directory = DirectoryPart(item);
    for (const FoundEntry& entry : FindEntries(dos, std::string(item), 0))
      items.push_back(Joined(directory, entry.name));
  }
  for (const std::string& item : items) {
    std::string line;
    for (size_t k = 0; k < command.size(); ++k) {
      if (command.compare(k, 2, variable) == 0) {
        line += item;
        ++k;
      } else {
        line += command[k];
      }
    }
    c.shell.RunNested(line, c.streams);
    if (c.shell.exit_requested_ || c.shell.CtrlCPressed()) break;
  }
}

}  // namespace korvane::command
