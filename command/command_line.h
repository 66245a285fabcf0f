#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane::command {

// Where a redirection sends or takes a command's standard output or input.
struct Redirection {
  enum Kind { kInput, kOutput, kAppend };
  Kind kind = kOutput;
  std::string target;
  friend bool operator==(const Redirection&, const Redirection&) = default;
};

// One command of a pipeline: its words (the command name first; quoted
// words keep their quotes), its redirections, and where it starts in the
// line, so that a host program can be handed the line from its word on.
struct SimpleCommand {
  std::vector<std::string> words;
  std::vector<Redirection> redirections;
  size_t start = 0;
  friend bool operator==(const SimpleCommand&, const SimpleCommand&) = default;
};

// A parsed command line: the commands joined by `|`, in order. `quiet` is
// a leading `@` (the line is not echoed in a batch file). Invariant: a
// pipeline of one or more commands has words in every command; an empty
// line has no commands.
struct Pipeline {
  bool quiet = false;
  std::vector<SimpleCommand> commands;
  friend bool operator==(const Pipeline&, const Pipeline&) = default;
};

// What is wrong with a line that cannot be run; kNone when it parsed.
enum class ParseError { kNone, kMissingTarget, kEmptyCommand };

struct ParsedLine {
  Pipeline pipeline;
  ParseError error = ParseError::kNone;
};

// Splits a command line into its pipeline, before anything of it runs.
// Words are separated by blanks and tabs; `"..."` keeps blanks inside one
// word; `<`, `>`, `>>` take the next word as their target, with or without
// a blank between; `|` ends one command and starts the next. A command name
// ends where a switch or a path starts (`dir/w`, `cd\`, `cd..`, `echo.`):
// that rest becomes the next word.
ParsedLine ParseCommandLine(std::string_view line);

// A word without the quotes that group it.
std::string Unquoted(std::string_view word);

}  // namespace korvane::command
