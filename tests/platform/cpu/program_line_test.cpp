/*
 * Checks how the rest of a command line is split into the program's tail and its redirections. The
 * parser gives no result for a line it does not handle, and that line is then left to the host's
 * shell.
 */
#include "platform/cpu/program_line.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ProgramLine, TakesTheRedirectionsOutOfTheTail) {
  struct Case {
    const char* rest;
    const char* tail;
    const char* input;
    const char* output;
    bool append;
  };
  const Case cases[] = {
      {"", "", "", "", false},
      {" a.txt  b.txt", " a.txt b.txt", "", "", false},
      {" *.TXT /S", " *.TXT /S", "", "", false},
      {" < in.txt > out.txt", "", "in.txt", "out.txt", false},
      {"<in.txt >out.txt /X", " /X", "in.txt", "out.txt", false},
      {" >> log.txt word", " word", "", "log.txt", true},
      {" >/tmp/x", "", "", "/tmp/x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rest);
    std::optional<ProgramLine> line = ParseProgramLine(c.rest);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->tail, c.tail);
    EXPECT_EQ(line->input, c.input);
    EXPECT_EQ(line->output, c.output);
    EXPECT_EQ(line->append, c.append);
  }
}

TEST(ProgramLine, LeavesToTheHostShellWhatOnlyItCanRun) {
  // A sign in the middle of a word, as in a>b, and a redirection without a file name are refused
  // along with pipes, quotes and variables.
  for (const char* rest : {" | sort", " ; ls", " && true", " $HOME", " 'a b'", " \"a\"", " `date`",
                           " $(date)", " 2> errors", " a>b", " >", " < > x"}) {
    SCOPED_TRACE(rest);
    EXPECT_FALSE(ParseProgramLine(rest).has_value());
  }
}

}  // namespace
}  // namespace platform
