/*
 * Checks how the machine's options come out of environment variables and the host process, and
 * what a DOS program finds in its PSP when it is started by hand. The option tests set a variable
 * through a scoped object and call FromEnvironment again for each case, so the values in force at
 * the call are what counts. The last test runs the probe as a process of its own and reads the
 * report that it prints.
 */
#include "platform/machine.h"
#include "tests/support/host_program.h"

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

namespace platform {
namespace {

// Sets one variable for the life of the object and puts the old value back.
class ScopedVariable {
 public:
  // The name is kept as a pointer, so it has to outlive the object, as a literal does. The old
  // value is copied, because setenv may invalidate what getenv returned. No value unsets the
  // variable, which is a different case from setting it to "".
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(MachineOptions, ReadsTheDosVersion) {
  struct Case {
    std::optional<std::string> text;
    int major, minor;
  };
  // A single minor digit counts as tens, so "3.3" is 3.30 just as "3.30" is. Text that does not
  // fit gives 5.0 as a whole, not in part: "3." and "3.300" do not keep their 3, and the majors 0
  // and 10 are refused.
  const Case cases[] = {
      {"3.30", 3, 30}, {"2.11", 2, 11},      {"3.3", 3, 30}, {"4.0", 4, 0},
      {"5", 5, 0},     {std::nullopt, 5, 0}, {"", 5, 0},     {"x", 5, 0},
      {"3.", 5, 0},    {"3.300", 5, 0},      {"0.5", 5, 0},  {"10.0", 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("(unset)"));
    ScopedVariable variable("KORVANE_DOSVER", c.text);
    DosVersion version = MachineOptions::FromEnvironment().dos_version;
    EXPECT_EQ(version.major, c.major);
    EXPECT_EQ(version.minor, c.minor);
  }
}

TEST(MachineOptions, ReadsMemoryDrivesAndMouse) {
  struct Case {
    std::optional<std::string> memory;
    unsigned kb;
  };
  // A number out of range and a number with a letter behind it both give the default: "1024"
  // becomes 640, and "12k" is not read as 12.
  const Case memory_cases[] = {
      {"512", 512}, {"640", 640}, {"1024", 640}, {"12k", 640}, {"", 640}, {std::nullopt, 640},
  };
  for (const Case& c : memory_cases) {
    SCOPED_TRACE(c.memory.value_or("(unset)"));
    ScopedVariable variable("KORVANE_MEMORY", c.memory);
    EXPECT_EQ(MachineOptions::FromEnvironment().memory_kb, c.kb);
  }
  {
    ScopedVariable drives("KORVANE_DRIVES", "");
    EXPECT_EQ(MachineOptions::FromEnvironment().drives, "C=/");
  }
  {
    ScopedVariable drives("KORVANE_DRIVES", "C=/tmp;A=");
    EXPECT_EQ(MachineOptions::FromEnvironment().drives, "C=/tmp;A=");
  }
  // Unset gives -1, so that no choice can be told from an explicit 0.
  const std::pair<std::optional<std::string>, int> mouse_cases[] = {
      {"0", 0}, {"1", 1}, {std::nullopt, -1}};
  for (const auto& [text, mouse] : mouse_cases) {
    ScopedVariable variable("KORVANE_MOUSE", text);
    EXPECT_EQ(MachineOptions::FromEnvironment().mouse, mouse);
  }
}

TEST(MachineOptions, KnowsTheHostDirectoriesAndEnvironment) {
  ScopedVariable marker("KORVANE_TEST_MARKER", "here");
  MachineOptions options = MachineOptions::FromEnvironment();
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(options.host_directory, cwd);
  char exe[PATH_MAX];
  // readlink writes no terminating NUL, so the string is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(length, 0);
  std::string program(exe, static_cast<size_t>(length));
  EXPECT_EQ(options.program_directory, program.substr(0, program.rfind('/')));
  EXPECT_NE(
      std::find(options.environment.begin(), options.environment.end(), "KORVANE_TEST_MARKER=here"),
      options.environment.end());
}

TEST(RunDosProgram, AProgramStartedByHandGetsItsArgumentsAndItsPath) {
  char probe[PATH_MAX];
  // The path is made absolute because its directory becomes the root of C: and the only useful
  // entry of PATH; /nowhere lies on no drive and must drop out.
  ASSERT_NE(realpath(KORVANE_HANDOFF_PROBE, probe), nullptr);
  std::string directory(probe, std::strrchr(probe, '/'));
  // The probe's directory is the root of C:, so that its DOS names are known.
  korvane::testing::HostRun run;
  run.program = probe;
  run.arguments = {"WORK", "-t"};
  run.environment = {{"KORVANE_FRONTEND", "headless"},
                     {"KORVANE_DRIVES", "C=" + directory},
                     {"PATH", directory + ":/nowhere"}};
  korvane::testing::HostRunResult result = korvane::testing::RunHostProgram(run);
  // The probe ends with 1 when its tail is not the hand-off tail, so this also shows which way it
  // took.
  EXPECT_EQ(result.exit_code, 1);
  // The tail starts with the blank that parts it from the program name, as DOS leaves it at offset
  // 0x81 of the PSP.
  EXPECT_NE(result.output.find("tail=[ WORK -t]\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("path=C:\\\n"), std::string::npos) << result.output;
  size_t program = result.output.find("count=1\nprogram=C:\\");
  ASSERT_NE(program, std::string::npos) << result.output;
  // The searched text is 19 characters long (8 for the count line, 8 for "program=", 3 for C:\),
  // so the name starts at program + 19 and runs to the end of the line. A further backslash in it
  // would mean that the program was not found in the root.
  std::string name =
      result.output.substr(program + 19, result.output.find('\n', program + 19) - program - 19);
  EXPECT_TRUE(name.ends_with(".EXE") && name.find('\\') == std::string::npos) << name;
  // The probe prints 1 when its parent's PSP names itself as parent, the mark of the first command
  // interpreter.
  EXPECT_NE(result.output.find("interpreter=1\n"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace platform
