/*
 * Runs command lines and batch files through a command session whose drive C: is a scratch
 * directory on the host, and compares the text each line returns. A test writes its files with CR
 * LF line ends, runs a line, then looks at the output, the shell's state or the files left behind.
 * Expected output has bare \n, while files read back from the directory keep the line ends they
 * were written with. Variables, prompt and current drive carry over from one Run to the next
 * within a test, so the order of the lines matters; each test starts with a new session and
 * directory.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/command/command_session.h"
#include "tests/support/scratch_directory.h"

namespace korvane::command {
namespace {

using korvane::testing::ScratchDirectory;

class Batch : public ::testing::Test {
 protected:
  Batch() : session_("C=" + c_.path(), c_.path()) {}
  // Must stay declared before session_: members are built in this order, and the session's
  // constructor arguments use this directory's path.
  ScratchDirectory c_;
  CommandSession session_;
};

TEST_F(Batch, RunsWithParametersIfForGotoCallAndShift) {
  c_.WriteFile("one.txt", "1");
  c_.WriteFile("two.txt", "2");
  c_.WriteFile("greet.bat",
               "@echo off\r\n"
               "echo greet %1 from %0\r\n");
  // With alpha beta gamma, CALL passes beta on as greet's %1. Two shifts then print beta and
  // gamma, and the third leaves %1 empty and jumps to :end. There %1done becomes just "done".
  // Without parameters the file jumps to :usage and runs on into :end.
  c_.WriteFile("main.bat",
               "@echo off\r\n"
               "rem the first parameter, then a loop over the rest\r\n"
               "if \"%1\"==\"\" goto usage\r\n"
               "echo first %1\r\n"
               "if not exist one.txt echo never\r\n"
               "if exist one.txt echo found one\r\n"
               "for %%f in (one.txt two.txt) do if exist %%f echo file %%f\r\n"
               "call greet %2\r\n"
               ":again\r\n"
               "shift\r\n"
               "if \"%1\"==\"\" goto end\r\n"
               "echo left %1\r\n"
               "goto again\r\n"
               ":usage\r\n"
               "echo usage: main NAME\r\n"
               ":end\r\n"
               "set WHO=%1done\r\n"
               "echo %WHO%\r\n");
  EXPECT_EQ(session_.Run("main alpha beta gamma"),
            "first alpha\n"
            "found one\n"
            "file one.txt\n"
            "file two.txt\n"
            "greet beta from greet\n"
            "left beta\n"
            "left gamma\n"
            "done\n");
  EXPECT_EQ(session_.Run("main"), "usage: main NAME\ndone\n");
  // ECHO OFF lasts only as long as the batch file.
  EXPECT_EQ(session_.Run("echo"), "ECHO is on\n");
}

// IF ERRORLEVEL n holds for an exit code of n or more: with 3, the test for 4 fails, the one for 3
// passes, and NOT 1 is false. The code is still there once the batch file has ended.
TEST_F(Batch, ErrorLevelIsTheExitCodeOfTheLastProgram) {
  c_.WriteFile("codes.bat",
               "@echo off\r\n"
               "sh -c \"exit 3\"\r\n"
               "if errorlevel 4 echo four\r\n"
               "if errorlevel 3 echo three\r\n"
               "if not errorlevel 1 echo none\r\n");
  EXPECT_EQ(session_.Run("codes"), "three\n");
  EXPECT_EQ(session_.shell().error_level(), 3);
}

TEST_F(Batch, EchoShowsEachLineUnlessItStartsWithAt) {
  c_.WriteFile("show.bat", "echo shown\r\n@echo hidden\r\n");
  // The echoed line comes after an empty line and the prompt; the line with @ leaves only its
  // output.
  EXPECT_EQ(session_.Run("show"), "\nC:\\>echo shown\nshown\nhidden\n");
}

TEST_F(Batch, AMissingLabelEndsTheBatchFile) {
  c_.WriteFile("lost.bat", "@echo off\r\ngoto nowhere\r\necho after\r\n");
  EXPECT_EQ(session_.Run("lost"), "Label not found\n");
}

// After d: the name test.bat no longer leads to the file from the current directory, since D: is
// empty. The remaining lines appear only if the shell holds on to the place where the file was
// found at the start.
TEST(BatchDrives, ABatchFileStartedByARelativeNameReadsOnAfterItChangesDrive) {
  ScratchDirectory c;
  ScratchDirectory d;
  c.WriteFile("work/test.bat", "@echo off\r\nd:\r\necho on d\r\nc:\r\necho back\r\n");
  c.WriteFile("work/sub/test.bat", "@echo off\r\nd:\r\necho sub on d\r\n");
  CommandSession session("C=" + c.path() + ";D=" + d.path(), c.PathOf("work"));
  // The second file ends on D:, so the drive is set back to C: before each line. Its name also
  // leaves out the extension and goes through a subdirectory.
  for (const auto& [line, output] :
       {std::pair{"test.bat", "on d\nback\n"}, std::pair{"sub\\test", "sub on d\n"}}) {
    (void)session.Run("c:");
    EXPECT_EQ(session.Run(line), output) << line;
  }
}

// In the first run the key is taken before "one" is printed; in the second, PAUSE takes it after
// its message. Each time the queued y ends the file, and the answer is shown as a capital Y.
TEST_F(Batch, CtrlCBetweenLinesAndInPauseAsksToTerminate) {
  c_.WriteFile("long.bat", "@echo off\r\necho one\r\necho two\r\n");
  session_.machine().console().takeEveryLook = true;
  session_.machine().console().QueueKey(0x2E03);
  session_.machine().console().QueueKey('y');
  EXPECT_EQ(session_.Run("long"), "^C\nTerminate batch job (Y/N)? Y\n");
  c_.WriteFile("wait.bat", "@echo off\r\npause\r\necho after\r\n");
  session_.machine().console().takeEveryLook = false;
  session_.machine().console().QueueKey(0x2E03);
  session_.machine().console().QueueKey('y');
  EXPECT_EQ(session_.Run("wait"),
            "Press any key to continue . . .^C\nTerminate batch job (Y/N)? Y\n");
}

TEST_F(Batch, RedirectionAndPipesJoinCommandsAndHostPrograms) {
  c_.WriteFile("b.txt", "bravo\r\n");
  c_.WriteFile("a.txt", "alpha\r\n");
  // The file is made before DIR runs, so it lists itself, as on DOS.
  EXPECT_EQ(session_.Run("dir /b /on *.txt > list.txt"), "");
  EXPECT_EQ(c_.ReadFile("list.txt"), "A.TXT\r\nB.TXT\r\nLIST.TXT\r\n");
  // ?.txt matches names of one character only, so LIST.TXT is not in its own listing this time,
  // and > replaces the three earlier lines. The next command appends without a space before >>,
  // which would otherwise become part of the echoed text.
  EXPECT_EQ(session_.Run("dir /b /on ?.txt > list.txt"), "");
  EXPECT_EQ(session_.Run("echo C.TXT>>list.txt"), "");
  EXPECT_EQ(session_.Run("type list.txt"), "A.TXT\nB.TXT\nC.TXT\n");
  // An internal command's output through a host program, and a line of
  // host programs handed whole to the host shell.
  EXPECT_EQ(session_.Run("type list.txt | sort -r > sorted.txt"), "");
  EXPECT_EQ(c_.ReadFile("sorted.txt"), "C.TXT\r\nB.TXT\r\nA.TXT\r\n");
  EXPECT_EQ(session_.Run("ls | sort > hosts.txt"), "");
  // Only a part is compared, because the directory also holds the other files of this test. ls
  // gives the host's lower-case names with bare \n.
  EXPECT_NE(c_.ReadFile("hosts.txt").find("a.txt\nb.txt\n"), std::string::npos);
  // What SET sets reaches Linux programs too.
  EXPECT_EQ(session_.Run("set GREETING=from dos"), "");
  EXPECT_EQ(session_.Run("sh -c 'echo \"$GREETING\"' > greeting.txt"), "");
  EXPECT_EQ(c_.ReadFile("greeting.txt"), "from dos\n");
  EXPECT_EQ(session_.Run("set GREETING="), "");
  // The answer to DEL's question comes from the pipe.
  c_.MakeDirectory("old");
  c_.WriteFile("old/x.txt", "x");
  EXPECT_EQ(session_.Run("echo y | del old"),
            "All files in directory will be deleted!\nAre you sure (Y/N)?");
  EXPECT_FALSE(c_.Exists("old/x.txt"));
  // The pipe's files are gone afterwards.
  EXPECT_EQ(session_.Run("dir /b %pipe*.*"), "");
}

TEST_F(Batch, APipeLeavesTheFilesOfAnotherSessionsPipesAlone) {
  // Another session's pipes through the same directory, one of them read-only.
  c_.WriteFile("%pipe1.$$$", "theirs\r\n");
  c_.WriteFile("%pipe2.$$$", "also theirs\r\n");
  // Read-only, so that a pipe trying to write to this name would fail instead of quietly replacing
  // the contents.
  chmod(c_.PathOf("%pipe2.$$$").c_str(), 0444);
  c_.WriteFile("a.txt", "alpha\r\n");
  EXPECT_EQ(session_.Run("type a.txt | sort > found.txt"), "");
  EXPECT_EQ(c_.ReadFile("found.txt"), "alpha\r\n");
  EXPECT_EQ(c_.ReadFile("%pipe1.$$$"), "theirs\r\n");
  EXPECT_EQ(c_.ReadFile("%pipe2.$$$"), "also theirs\r\n");
  // Exactly the two foreign files remain: the session's own pipe used other names and removed
  // them.
  EXPECT_EQ(session_.Run("dir /b /on %pipe*.*"), "%PIPE1.$$$\n%PIPE2.$$$\n");
}

TEST_F(Batch, PromptShowsItsDollarCodes) {
  struct Case {
    const char* prompt;
    const char* shown;
  };
  // An empty prompt gives the same text as $p$g. The line break from $_ is seen as CR LF here,
  // because PromptText is read directly and not through Run.
  const Case cases[] = {
      {"", "C:\\>"},
      {"$p$g", "C:\\>"},
      {"$n$g", "C>"},
      {"Ready$q$l$b$$", "Ready=<|$"},
      {"$v", "DOS Version 5.00"},
      {"one$_two", "one\r\ntwo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    (void)session_.Run(std::string("prompt ") + c.prompt);
    EXPECT_EQ(session_.shell().PromptText(), c.shown);
  }
}

TEST_F(Batch, SetKeepsToTheEnvironmentSizeOfE) {
  session_.shell().SetEnvironmentSize(160);
  EXPECT_EQ(session_.Run("set short=1"), "");
  // LONG= and 200 characters make 205, more than the whole 160 on their own. The refused SET must
  // leave the environment as it was, with SHORT kept and no shortened LONG.
  EXPECT_EQ(session_.Run("set long=" + std::string(200, 'x')), "Out of environment space\n");
  EXPECT_EQ(session_.shell().Variable("SHORT"), "1");
  EXPECT_EQ(session_.shell().Variable("LONG"), std::nullopt);
  EXPECT_EQ(session_.Run("set"), "COMSPEC=/bin/sh\nSHORT=1\n");
  session_.shell().SetEnvironmentSize(1024);
  // The same line fits once the size is 1,024, so it was the limit that refused it before.
  EXPECT_EQ(session_.Run("set long=" + std::string(200, 'x')), "");
  EXPECT_EQ(session_.Run("path c:\\dos;c:\\bin"), "");
  EXPECT_EQ(session_.Run("path"), "PATH=C:\\DOS;C:\\BIN\n");
  // A lone semicolon removes the path, and PATH then reports that there is none.
  EXPECT_EQ(session_.Run("path ;"), "");
  EXPECT_EQ(session_.Run("path"), "No Path\n");
}

}  // namespace
}  // namespace korvane::command
