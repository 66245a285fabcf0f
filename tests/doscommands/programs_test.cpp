// The DOS commands as the distribution holds them: host programs in its DOS
// directory, each run by hand as the first program of a session, answering
// through its standard output and exit code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"

namespace korvane::testing {
namespace {

const std::string kDosDirectory = std::string(KORVANE_DIST_DIR) + "/DOS/";

class DosProgramsTest : public ::testing::Test {
 protected:
  HostRunResult RunCommand(const std::string& name, std::vector<std::string> arguments,
                           const std::string& keys = "") {
    scratch_.WriteFile("keys", keys);
    HostRun run;
    run.program = kDosDirectory + name;
    run.arguments = std::move(arguments);
    run.directory = scratch_.PathOf("c");
    run.environment["KORVANE_DRIVES"] = "C=" + scratch_.PathOf("c");
    run.environment["KORVANE_FRONTEND"] = "headless";
    run.environment["KORVANE_KEYS"] = scratch_.PathOf("keys");
    run.environment["KORVANE_SCREEN"] = scratch_.PathOf("screen");
    return RunHostProgram(run);
  }

  ScratchDirectory scratch_;
};

TEST_F(DosProgramsTest, TheDosDirectoryHoldsEveryExternalCommand) {
  for (const char* name :
       {"ATTRIB.EXE", "BACKUP.EXE", "CHKDSK.EXE", "COMP.EXE", "DISKCOMP.COM", "DISKCOPY.COM",
        "FIND.EXE", "FORMAT.COM", "JOIN.EXE", "LABEL.EXE", "MODE.COM", "MORE.COM", "RESTORE.EXE",
        "SORT.EXE", "SUBST.EXE", "SYS.COM", "TREE.COM", "XCOPY.EXE"}) {
    struct stat info {};
    EXPECT_EQ(stat((kDosDirectory + name).c_str(), &info), 0) << name;
    EXPECT_TRUE(info.st_mode & S_IXUSR) << name;
  }
}

TEST_F(DosProgramsTest, ACommandStartedByHandAnswersWithItsOutputAndExitCode) {
  scratch_.WriteFile("c/names.txt", "pear\r\napple\r\n");
  scratch_.WriteFile("c/src/a.txt", "a");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int code;
    const char* output;
  } cases[] = {
      {"FIND.EXE", {"\"apple\"", "NAMES.TXT"}, 0, "\r\n---------- NAMES.TXT\r\napple\r\n"},
      {"FIND.EXE", {"\"plum\"", "NAMES.TXT"}, 1, "\r\n---------- NAMES.TXT\r\n"},
      {"SORT.EXE", {"NAMES.TXT"}, 0, "apple\r\npear\r\n"},
      {"XCOPY.EXE",
       {"SRC", "DST\\"},
       0,
       "Reading source file(s)...\r\nC:\\SRC\\A.TXT\r\n      1 File(s) copied\r\n"},
      {"XCOPY.EXE", {}, 4, "Invalid number of parameters\r\n"},
      {"CHKDSK.EXE", {"Q:"}, 1, "Invalid drive specification\r\n"},
  };
  for (const Case& c : cases) {
    const HostRunResult result = RunCommand(c.name, c.arguments);
    EXPECT_EQ(result.exit_code, c.code) << c.name;
    EXPECT_EQ(result.output, c.output) << c.name;
  }
  EXPECT_EQ(scratch_.ReadFile("c/dst/a.txt"), "a");
}

TEST_F(DosProgramsTest, TheInterpreterRedirectsAndPipesThroughTheCommands) {
  scratch_.WriteFile("c/names.txt", "pear\r\napple\r\nplum\r\n");
  scratch_.WriteFile("c/sub/inner/x.txt", "x");
  scratch_.WriteFile("c/t.bat",
                     "@ECHO OFF\r\nSUBST M: C:\\SUB\r\nDIR /B M:\\INNER\r\nSUBST M: /D\r\n"
                     "DIR M:\r\nFIND \"x\" NONE.TXT\r\nIF ERRORLEVEL 2 ECHO FIND ended with 2\r\n");
  // The interpreter ends with the exit code of the last program it ran.
  struct Case {
    const char* line;
    int code;
    const char* output;
  } cases[] = {
      {"SORT < NAMES.TXT", 0, "apple\r\npear\r\nplum\r\n"},
      {"TYPE NAMES.TXT | FIND \"p\"", 0, "pear\r\napple\r\nplum\r\n"},
      {"TYPE NAMES.TXT | SORT /R | FIND /V \"plum\"", 0, "pear\r\napple\r\n"},
      {"C:\\T.BAT", 2,
       "X.TXT\r\nInvalid drive specification\r\nFile not found - NONE.TXT\r\n"
       "FIND ended with 2\r\n"},
  };
  for (const Case& c : cases) {
    const HostRunResult result = RunCommand("../COMMAND.COM", {"/C", c.line});
    EXPECT_EQ(result.exit_code, c.code) << c.line;
    EXPECT_EQ(result.output, c.output) << c.line;
  }
  const HostRunResult sorted = RunCommand("../COMMAND.COM", {"/C", "SORT < NAMES.TXT > OUT.TXT"});
  EXPECT_EQ(sorted.output, "");
  EXPECT_EQ(scratch_.ReadFile("c/out.txt"), "apple\r\npear\r\nplum\r\n");
}

// Lines typed at the keyboard reach standard input as typed, blanks at their
// end too, and the script's end, where MORE waits for the next line, ends it.
TEST_F(DosProgramsTest, TypedLinesReachStandardInputWholeUntilTheScriptEnds) {
  scratch_.MakeDirectory("c");
  const HostRunResult result = RunCommand("MORE.COM", {}, "text a b  \nEnter\ntext   \n");
  EXPECT_EQ(result.exit_code, 0);
  // The line as echoed while typed, as MORE writes it out, and the blanks
  // typed on the next line.
  EXPECT_EQ(result.output, "a b  \r\na b  \r\n  ");
}

TEST_F(DosProgramsTest, CtrlCAtAQuestionEndsTheCommandWithItsCodeAndLeavesTheFilesAlone) {
  scratch_.WriteFile("c/src/a.txt", "a");
  const HostRunResult result = RunCommand("XCOPY.EXE", {"SRC", "NEW"}, "Ctrl-C\n");
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.output.find("(F = file, D = directory)?^C\r\n"), std::string::npos)
      << result.output;
  EXPECT_FALSE(scratch_.Exists("c/new"));
  EXPECT_EQ(scratch_.ReadFile("c/src/a.txt"), "a");
}

}  // namespace
}  // namespace korvane::testing
