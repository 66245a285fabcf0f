// Programs of the PC started from the interpreter: they join the session
// (its memory, drives and current directories) and get its redirections
// as their standard input and output.
#include <cstdlib>

#include <gtest/gtest.h>

#include "command/command_program.h"
#include "command/interpreter.h"
#include "tests/command/command_session.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace korvane::command {
namespace {

using korvane::testing::ScratchDirectory;
using korvane::testing::TestMachine;
using korvane::testing::TestMemory;

// Sets a host variable for the life of the object (the child reads it).
class ScopedVariable {
 public:
  // Keeps only the pointer to the name, so the name must outlive the object, as a string literal
  // does. The value is copied by setenv, which here replaces one already set.
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() { unsetenv(name_); }

 private:
  const char* name_;
};

class PcPrograms : public ::testing::Test {
 protected:
  // The members' order matters: the directory must exist before its path goes into the variables
  // and the machine, and the shell needs the machine. Destruction runs backwards, so the machine
  // is gone before the variables and the directory are.
  PcPrograms()
      : drives_("KORVANE_DRIVES", "C=" + c_.path()),
        front_end_("KORVANE_FRONTEND", "headless"),
        machine_(Options(), TestMemory::kShared),
        shell_(machine_.machine()) {
    InstallHandlers(machine_.machine());
    c_.CopyIn(KORVANE_DOS_FILTER, "filter");
    c_.CopyIn(KORVANE_COMMAND_COM, "COMMAND.COM");
  }
  // Called from the initializer list, so it may use only c_, which is built by then.
  platform::MachineOptions Options() {
    platform::MachineOptions options;
    options.drives = "C=" + c_.path();
    options.host_directory = c_.path();
    return options;
  }
  // The console's output grows over the whole session; the size noted before the line runs cuts
  // off what earlier lines wrote.
  std::string Run(std::string_view line) {
    std::string& output = machine_.console().output;
    size_t before = output.size();
    shell_.RunLine(line);
    return WithoutReturns(std::string_view(output).substr(before));
  }

  ScratchDirectory c_;
  ScopedVariable drives_;
  ScopedVariable front_end_;
  TestMachine machine_;
  Interpreter shell_;
};

TEST_F(PcPrograms, RedirectionsAndPipesBecomeTheirStandardInputAndOutput) {
  c_.WriteFile("words.txt", "zebra\r\napple\r\n");
  EXPECT_EQ(Run("filter < words.txt > upper.txt"), "");
  EXPECT_EQ(c_.ReadFile("upper.txt"), "ZEBRA\r\nAPPLE\r\n");
  EXPECT_EQ(shell_.error_level(), 2);
  EXPECT_EQ(Run("type words.txt | filter >> upper.txt"), "");
  EXPECT_EQ(c_.ReadFile("upper.txt"), "ZEBRA\r\nAPPLE\r\nZEBRA\r\nAPPLE\r\n");
  // Through a second interpreter, which writes its own output there too.
  EXPECT_EQ(Run("command /c type words.txt | filter | filter > twice.txt"), "");
  EXPECT_EQ(c_.ReadFile("twice.txt"), "ZEBRA\r\nAPPLE\r\n");
  // No temporary file of the pipes may be left behind.
  EXPECT_EQ(Run("dir /b %pipe*.*"), "");
}

TEST_F(PcPrograms, ASecondInterpreterSharesTheCurrentDirectoryAndTheDrives) {
  c_.MakeDirectory("work");
  EXPECT_EQ(Run("command /c cd work"), "");
  char directory[64] = {};
  ASSERT_TRUE(machine_.dos().GetCurrentDirectory(0, directory).ok());
  EXPECT_STREQ(directory, "WORK");
  // The full path is needed because the current directory is now WORK, while COMMAND.COM lies in
  // the root.
  EXPECT_EQ(Run("c:\\command /c echo made> made.txt"), "");
  EXPECT_EQ(c_.ReadFile("work/made.txt"), "made\r\n");
}

TEST_F(PcPrograms, LinesLongerThanATailReachProgramsWhole) {
  // A PSP has 128 bytes for the length byte, the tail and its carriage return, so 150 characters
  // cannot fit there.
  const std::string words(150, 'w');
  EXPECT_EQ(Run("command /c echo " + words + "> long.txt"), "");
  EXPECT_EQ(c_.ReadFile("long.txt"), words + "\r\n");
  EXPECT_EQ(Run("echo " + words + " | sh -c 'cat; echo " + words + "' > host.txt"), "");
  // The first line came through the pipe with CR LF; the second is from the host's echo, which
  // ends it with LF alone.
  EXPECT_EQ(c_.ReadFile("host.txt"), words + "\r\n" + words + "\n");
}

}  // namespace
}  // namespace korvane::command
