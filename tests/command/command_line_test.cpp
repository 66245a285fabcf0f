/*
 * Checks how ParseCommandLine cuts a typed line into piped commands with words and redirections,
 * and how Unquoted removes the quotes that parsing leaves on words. A table drives the splitting
 * cases, and a separate test checks the offset stored with a command.
 */
#include "command/command_line.h"

#include <gtest/gtest.h>

namespace korvane::command {
namespace {

using Words = std::vector<std::string>;
using R = Redirection;

// One typed line and the parse expected from it. A pair in `commands` holds a command's words and
// its redirections, in the order they stand on the line.
struct Case {
  const char* line;
  bool quiet;
  std::vector<std::pair<Words, std::vector<Redirection>>> commands;
  // Defaults to kNone, so that just the failing rows name an error.
  ParseError error = ParseError::kNone;
};

// A word keeps its quotes, but a redirection target loses them: vi "my file.txt" yields the quoted
// word, while > "out file.txt" yields out file.txt. A switch or dots stuck to the command name
// split off once, so dir/w/p gives dir and /w/p, yet notepad.exe stays whole.
TEST(ParseCommandLine, SplitsWordsRedirectionsAndPipes) {
  const Case cases[] = {
      {"", false, {}},
      {"   ", false, {}},
      {"dir", false, {{{"dir"}, {}}}},
      {"  copy a.txt  b.txt /v", false, {{{"copy", "a.txt", "b.txt", "/v"}, {}}}},
      {"@echo off", true, {{{"echo", "off"}, {}}}},
      {"dir/w/p", false, {{{"dir", "/w/p"}, {}}}},
      {"cd..", false, {{{"cd", ".."}, {}}}},
      {"cd\\dos", false, {{{"cd", "\\dos"}, {}}}},
      {"echo.", false, {{{"echo", "."}, {}}}},
      {"notepad.exe readme", false, {{{"notepad.exe", "readme"}, {}}}},
      {"a:", false, {{{"a:"}, {}}}},
      {"dir > list.txt", false, {{{"dir"}, {R{R::kOutput, "list.txt"}}}}},
      {"dir>>list.txt", false, {{{"dir"}, {R{R::kAppend, "list.txt"}}}}},
      {"sort < in.txt > out.txt",
       false,
       {{{"sort"}, {R{R::kInput, "in.txt"}, R{R::kOutput, "out.txt"}}}}},
      {"> first.txt echo hi", false, {{{"echo", "hi"}, {R{R::kOutput, "first.txt"}}}}},
      {"type a.txt | sort | more",
       false,
       {{{"type", "a.txt"}, {}}, {{"sort"}, {}}, {{"more"}, {}}}},
      {"dir|sort", false, {{{"dir"}, {}}, {{"sort"}, {}}}},
      {"vi \"my file.txt\"", false, {{{"vi", "\"my file.txt\""}, {}}}},
      {"echo \"a | b > c\"", false, {{{"echo", "\"a | b > c\""}, {}}}},
      {"type > \"out file.txt\"", false, {{{"type"}, {R{R::kOutput, "out file.txt"}}}}},
      {"dir >", false, {}, ParseError::kMissingTarget},
      {"dir | | sort", false, {}, ParseError::kEmptyCommand},
      {"| sort", false, {}, ParseError::kEmptyCommand},
      {"dir |", false, {}, ParseError::kEmptyCommand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ParsedLine parsed = ParseCommandLine(c.line);
    EXPECT_EQ(parsed.error, c.error);
    // A failing row is judged by its error alone; what the pipeline then holds is left open.
    if (c.error != ParseError::kNone) continue;
    EXPECT_EQ(parsed.pipeline.quiet, c.quiet);
    // Must be an ASSERT: the loop below indexes the parsed commands by the expected count and
    // would read past the end of a shorter result.
    ASSERT_EQ(parsed.pipeline.commands.size(), c.commands.size());
    for (size_t i = 0; i < c.commands.size(); ++i) {
      EXPECT_EQ(parsed.pipeline.commands[i].words, c.commands[i].first);
      EXPECT_EQ(parsed.pipeline.commands[i].redirections, c.commands[i].second);
    }
  }
}

// `start` is an offset into the line as typed, here 9 for ls and 17 for less. The rest of the line
// from there, later pipes included, can thus be handed over unchanged.
TEST(ParseCommandLine, EachCommandKnowsWhereItStartsForTheHostShell) {
  const std::string line = "dir /b | ls -l | less";
  ParsedLine parsed = ParseCommandLine(line);
  ASSERT_EQ(parsed.pipeline.commands.size(), 3u);
  EXPECT_EQ(line.substr(parsed.pipeline.commands[1].start), "ls -l | less");
  EXPECT_EQ(line.substr(parsed.pipeline.commands[2].start), "less");
}

TEST(Unquoted, DropsTheQuotesThatGroupAWord) {
  EXPECT_EQ(Unquoted("\"my file.txt\""), "my file.txt");
  // Quotes inside a word go too, while the blank between them stays.
  EXPECT_EQ(Unquoted("a\"b c\"d"), "ab cd");
  EXPECT_EQ(Unquoted("plain"), "plain");
}

}  // namespace
}  // namespace korvane::command
