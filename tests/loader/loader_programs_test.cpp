// The built KORVANE.EXE and KORVANE.OVL (and a stand-in for the shell), run
// as the user runs them, from copies in a scratch directory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"

namespace korvane {
namespace {

using testing::HostRun;
using testing::HostRunResult;

// Runs the programs as separate host processes and judges them by exit code and output alone. A
// test installs its files first, then sets extra_environment_ if it needs to, then calls Run, once
// or several times on the same directory.
class LoaderProgramTest : public ::testing::Test {
 protected:
  // Copies the loader, and `shell` as KORVANE.OVL when given, into the
  // scratch directory, which is drive C: and the current directory.
  void Install(const char* shell) {
    dir_.CopyIn(KORVANE_LOADER_PROGRAM, "KORVANE.EXE");
    // With a null `shell` no image is copied, which leaves the loader alone in its directory.
    if (shell != nullptr) dir_.CopyIn(shell, "KORVANE.OVL");
  }
  // `program` is a file name inside the scratch directory, so Install has to come first.
  // `dos_version` reaches the program as KORVANE_DOSVER.
  HostRunResult Run(const std::string& program, std::vector<std::string> arguments = {},
                    const std::string& dos_version = "5.00") {
    HostRun run;
    run.program = dir_.PathOf(program);
    run.arguments = std::move(arguments);
    run.directory = dir_.path();
    run.environment = {{"KORVANE_FRONTEND", "headless"},
                       {"KORVANE_DRIVES", "C=" + dir_.path()},
                       {"KORVANE_DOSVER", dos_version},
                       {"KORVANE_KEYS", std::nullopt},
                       {"KORVANE_KEYS_FD", std::nullopt},
                       {"KORVANE_SCREEN", std::nullopt},
                       {"COMSPEC", "/bin/sh"}};
    // Applied after the defaults so that a test's value wins: a COMSPEC set by a test replaces
    // /bin/sh, and a KORVANE_DOSVER replaces the version passed as an argument.
    for (const auto& [name, value] : extra_environment_) run.environment[name] = value;
    return testing::RunHostProgram(run);
  }

  testing::ScratchDirectory dir_;
  // Kept from one Run to the next within a test.
  std::map<std::string, std::optional<std::string>> extra_environment_;
};

TEST_F(LoaderProgramTest, ShellStartedByHandRefusesToRun) {
  Install(KORVANE_SHELL_PROGRAM);
  // Started directly, the shell gets no handoff from a loader. Its refusal ends with 254, while
  // the loader's own failure further down ends with 255.
  const HostRunResult result = Run("KORVANE.OVL");
  EXPECT_EQ(result.exit_code, 254);
  EXPECT_NE(result.output.find("You must run KORVANE."), std::string::npos) << result.output;
}

// Each setting that cannot be used as written is told once, on stderr,
// before anything runs; the session goes on with the default for it.
TEST_F(LoaderProgramTest, BadSettingsAreToldOnceAndTheRunGoesOn) {
  Install(KORVANE_SHELL_PROGRAM);
  // KORVANE_DRIVES holds three faults and the other variables one each, which makes the seven
  // messages below. C: is named twice with the same directory, so the programs are found whichever
  // entry is used.
  extra_environment_ = {
      {"KORVANE_DRIVES", "C=" + dir_.path() + ";garbage;D=/nonexistent;C=" + dir_.path()},
      {"KORVANE_VIDEO", "foo"},
      {"KORVANE_MEMORY", "abc"},
      {"KORVANE_DOSVER", "x"},
      {"KORVANE_MOUSE", "yes"}};
  const HostRunResult result = Run("KORVANE.EXE");
  EXPECT_EQ(result.exit_code, 0) << result.output;
  const std::string home = "C=" + dir_.path();
  for (const std::string& line :
       {std::string("KORVANE_DRIVES: \"garbage\": not a drive (LETTER=PATH); it is left out\n"),
        std::string(
            "KORVANE_DRIVES: \"D=/nonexistent\": no such directory; there is no drive D:\n"),
        "KORVANE_DRIVES: \"" + home + "\": drive C: is named again; this last one is used\n",
        std::string("KORVANE_VIDEO: \"foo\": no such display adapter; vga is used\n"),
        std::string("KORVANE_MEMORY: \"abc\": not a number of KB; 640 is used\n"),
        std::string("KORVANE_DOSVER: \"x\": not a DOS version such as 3.30; 5.00 is used\n"),
        std::string("KORVANE_MOUSE: \"yes\": not 0 or 1; the mouse is there when the terminal "
                    "has one\n")}) {
    const size_t at = result.output.find(line);
    EXPECT_NE(at, std::string::npos) << line << result.output;
    // The search starts again one character behind the first hit, so a second copy of the line
    // fails the test. If the line was missing, npos + 1 wraps to 0 and the whole output is
    // searched again without a hit.
    EXPECT_EQ(result.output.find(line, at + 1), std::string::npos) << line << result.output;
  }
  // The assignment replaces the whole map, so the bad settings are gone. Each message starts with
  // its variable's name, so the prefix "KORVANE_" alone shows that none was printed.
  extra_environment_ = {{"KORVANE_MEMORY", "512"}, {"KORVANE_VIDEO", "cga,compaq"}};
  EXPECT_EQ(Run("KORVANE.EXE").output.find("KORVANE_"), std::string::npos);
}

TEST_F(LoaderProgramTest, LoaderWithoutTheShellImageBesideIt) {
  Install(nullptr);
  // Under DOS 3 and later the environment holds the program's path; under DOS 2 the loader has to
  // search for itself. Both ways must end in the same message and code.
  for (const char* version : {"5.00", "3.30", "2.11"}) {
    SCOPED_TRACE(version);
    const HostRunResult result = Run("KORVANE.EXE", {}, version);
    EXPECT_EQ(result.exit_code, 255);
    EXPECT_NE(result.output.find("KORVANE.EXE and KORVANE.OVL are not in the same place\r\n"),
              std::string::npos)
        << result.output;
  }
}

TEST_F(LoaderProgramTest, ShellThatLeavesNoCommandEndsTheLoader) {
  Install(KORVANE_SHELL_PROGRAM);
  const HostRunResult result = Run("KORVANE.EXE");
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // The refusal would appear here too if the shell did not recognise the loader's handoff.
  EXPECT_EQ(result.output.find("You must run"), std::string::npos) << result.output;
}

TEST_F(LoaderProgramTest, CommandLeftByTheShellRunsAndTheShellComesBack) {
  Install(KORVANE_SHELL_STAND_IN);
  extra_environment_["STAND_IN_COMMAND"] = "/C echo command-ran";
  for (const char* version : {"5.00", "2.11"}) {
    SCOPED_TRACE(version);
    const HostRunResult result = Run("KORVANE.EXE", {}, version);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    const size_t first =
        result.output.find("stand-in run 1 name=[KORVANE.SET] shell=[C:\\KORVANE.OVL]");
    const size_t command = result.output.find("command-ran");
    const size_t second = result.output.find("stand-in run 2 ");
    // All three texts must be present before their order is compared: npos is the largest size_t,
    // so a missing second run would pass as coming after the command.
    ASSERT_NE(first, std::string::npos) << result.output;
    ASSERT_NE(command, std::string::npos) << result.output;
    ASSERT_NE(second, std::string::npos) << result.output;
    EXPECT_LT(first, command);
    EXPECT_LT(command, second);
    // The second run leaves no command, and that ends the loop with exit code 0.
    EXPECT_EQ(result.output.find("stand-in run 3"), std::string::npos) << result.output;
  }
}

TEST_F(LoaderProgramTest, CommandThatCannotStartIsSilentAndTheShellComesBack) {
  Install(KORVANE_SHELL_STAND_IN);
  extra_environment_["STAND_IN_COMMAND"] = "/C echo never";
  // Replaces /bin/sh with a file that is not on drive C:, so the command cannot start. The loader
  // must still go on to the second run, and "never" must not show up in the output.
  extra_environment_["COMSPEC"] = "C:\\NO\\SUCH.COM";
  const HostRunResult result = Run("KORVANE.EXE");
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("stand-in run 2 "), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("never"), std::string::npos) << result.output;
}

TEST_F(LoaderProgramTest, MenuSetNameFromTheCommandLine) {
  Install(KORVANE_SHELL_STAND_IN);
  // The tail is the arguments with a blank before each, and the loader drops its first character.
  // So WORK gives the tail " WORK" and the name "WORK", while " WORK" keeps one of its two blanks.
  const struct {
    std::vector<std::string> arguments;
    const char* name;
  } cases[] = {
      {{}, "KORVANE.SET"}, {{""}, "KORVANE.SET"},  // a tail of one blank
      {{"WORK"}, "WORK"},  {{" WORK"}, " WORK"},  {{"WORK", "-t"}, "WORK -t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HostRunResult result = Run("KORVANE.EXE", c.arguments);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    // The brackets make the match exact: "name=[WORK]" is not found in "name=[WORK -t]", and a
    // leading blank counts.
    EXPECT_NE(result.output.find(std::string("name=[") + c.name + "]"), std::string::npos)
        << result.output;
  }
}

}  // namespace
}  // namespace korvane
