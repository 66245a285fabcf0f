/*
 * Checks ReadCommandSwitches on the argument tail of COMMAND.COM: the switches, the line after /C,
 * and tails it must reject.
 */
#include "command/command_program.h"

#include <gtest/gtest.h>

namespace korvane::command {
namespace {

TEST(ReadCommandSwitches, TakesTheLineOfCAndTheSwitchesBeforeIt) {
  struct Case {
    const char* tail;
    std::optional<std::string> line;
    unsigned environment_size;
    bool permanent;
    bool valid;
  };
  // Everything after /C belongs to the line, less its leading blanks: in " /c  echo /e:5 stays"
  // the /e:5 stays text and the environment size remains 0.
  const Case cases[] = {
      {"", std::nullopt, 0, false, true},
      {" /C dir /w", "dir /w", 0, false, true},
      {" /E:1024 /C copy a b", "copy a b", 1024, false, true},
      {" /c  echo /e:5 stays", "echo /e:5 stays", 0, false, true},
      {" C:\\ /P", std::nullopt, 0, true, true},
      {" /P /E:512", std::nullopt, 512, true, true},
      {" /Q", std::nullopt, 0, false, false},
      {" /E:lots", std::nullopt, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    CommandSwitches switches = ReadCommandSwitches(c.tail);
    EXPECT_EQ(switches.line, c.line);
    EXPECT_EQ(switches.environment_size, c.environment_size);
    EXPECT_EQ(switches.permanent, c.permanent);
    // Rejected tails have their other fields compared as well, so /E:lots must leave the size at
    // 0.
    EXPECT_EQ(switches.valid, c.valid);
  }
}

}  // namespace
}  // namespace korvane::command
