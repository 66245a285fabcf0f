// The DOS commands at the PC's own prompt in a real terminal (a tmux pane):
// typed at COMMAND.COM, through its pipes, and FORMAT's dialogue, XCOPY and
// CHKDSK on a diskette image that the host's tools then check.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"

namespace korvane {
namespace {

using testing::JoinRows;
using testing::PaneRows;
using testing::ScratchDirectory;
using testing::TmuxSession;

// The longest time, in milliseconds, that a single wait for the screen may take.
constexpr int kStepMs = 10000;

class DosCommandsAtThePrompt : public ::testing::Test {
 protected:
  DosCommandsAtThePrompt() {
    dir_.WriteFile("c/names.txt", "pear\r\napple\r\nplum\r\n");
    // The only file in the tree, so copying PROJ must report one file and CHKDSK must find one
    // user file.
    dir_.WriteFile("c/proj/sub/a.txt", "a");
  }

  // The prompt with a second diskette drive, B:.
  std::map<std::string, std::optional<std::string>> TwoDisketteEnvironment() const {
    // Starts from the plain environment and replaces just the drive list. DISKCOPY, DISKCOMP,
    // BACKUP and RESTORE need the second drive.
    auto environment = Environment();
    environment["KORVANE_DRIVES"] = "C=" + dir_.PathOf("c") + ";A=" + dir_.PathOf("a.img") +
                                    ":720K;B=" + dir_.PathOf("b.img") + ":720K";
    return environment;
  }

  std::map<std::string, std::optional<std::string>> Environment() const {
    // The variables for a front end, scripted keys and a screen file get no value here, as the
    // keys come from the tmux pane and the output is read from it.
    return {{"KORVANE_DRIVES", "C=" + dir_.PathOf("c") + ";A=" + dir_.PathOf("a.img") + ":720K"},
            {"KORVANE_FRONTEND", std::nullopt},
            {"KORVANE_KEYS", std::nullopt},
            {"KORVANE_KEYS_FD", std::nullopt},
            {"KORVANE_SCREEN", std::nullopt},
            {"COMSPEC", std::nullopt}};
  }

  ScratchDirectory dir_;
};

TEST_F(DosCommandsAtThePrompt, TypedCommandsShowDosOutputAndFormatMakesADiskette) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  // The pane has the PC's 80 columns and 25 rows. COMMAND.COM starts in the host directory that
  // serves as C:, and its first prompt is C:\>.
  TmuxSession session("cd '" + dir_.PathOf("c") + "' && '" + KORVANE_DIST_DIR + "/COMMAND.COM'", 80,
                      25, Environment());
  ASSERT_TRUE(session.started());
  PaneRows last;
  // Nothing is typed before the prompt is there. The rows last seen are kept in last, for the
  // message of a failed check and for further checks on the same screen.
  ASSERT_TRUE(session.WaitForText("C:\\>", kStepMs, &last)) << JoinRows(last);

  ASSERT_TRUE(session.SendText("TREE PROJ /A"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  EXPECT_TRUE(session.WaitForText("\\---SUB", kStepMs, &last)) << JoinRows(last);

  ASSERT_TRUE(session.SendText("TYPE NAMES.TXT | SORT /R | FIND \"p\""));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  // Each of the three words contains a "p", so FIND passes them all and the reversed order comes
  // from SORT /R. Whole rows are compared, which the echoed command line cannot satisfy.
  EXPECT_TRUE(session.WaitFor(
      [](const PaneRows& rows) {
        // The bound is written as i + 2 because rows.size() - 2 would wrap round to a huge number
        // on a screen with fewer than two rows.
        for (size_t i = 0; i + 2 < rows.size(); ++i) {
          if (rows[i] == "plum" && rows[i + 1] == "pear" && rows[i + 2] == "apple") return true;
        }
        return false;
      },
      kStepMs, &last))
      << JoinRows(last);

  // The label is given on the command line and is looked for twice later, in CHKDSK's report and
  // in the image through mlabel.
  ASSERT_TRUE(session.SendText("FORMAT A: /V:WORK"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("and press ENTER when ready...", kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Format another (Y/N)?", kStepMs, &last)) << JoinRows(last);
  // Read from the screen that showed the question, before the answer can change it.
  EXPECT_NE(JoinRows(last).find("Format complete."), std::string::npos) << JoinRows(last);
  ASSERT_TRUE(session.SendText("n"));
  // Waits for a row that is the bare prompt of four characters. Waiting for the text C:\> would
  // succeed at once, since earlier prompts with their commands may still be on the screen.
  ASSERT_TRUE(session.WaitFor(
      [](const PaneRows& rows) {
        for (const std::string& row : rows) {
          if (row.rfind("C:\\>", 0) == 0 && row.size() == 4) return true;
        }
        return false;
      },
      kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendText("XCOPY PROJ A:\\PROJ\\ /S"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  EXPECT_TRUE(session.WaitForText("      1 File(s) copied", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("CHKDSK A:"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  // The checks for the label and the file count below use the screen captured by this wait.
  EXPECT_TRUE(session.WaitForText("available allocation units on disk", kStepMs, &last))
      << JoinRows(last);
  EXPECT_NE(JoinRows(last).find(" Volume WORK created"), std::string::npos) << JoinRows(last);
  EXPECT_NE(JoinRows(last).find("bytes in 1 user files"), std::string::npos) << JoinRows(last);
  ASSERT_TRUE(session.SendText("EXIT"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));

  // fsck.fat finds nothing to mend; it may only note that the boot sector,
  // which has no extended record, keeps no copy of the root's label.
  testing::HostRun fsck;
  fsck.program = "/sbin/fsck.fat";
  // With -n fsck.fat only checks and writes nothing to the image.
  fsck.arguments = {"-n", dir_.PathOf("a.img")};
  const testing::HostRunResult checked = testing::RunHostProgram(fsck);
  // A nonzero exit code is accepted only if the output speaks of a label and reports neither
  // reclaimed space nor a wrong count of free clusters.
  EXPECT_TRUE(checked.exit_code == 0 || (checked.output.find("label") != std::string::npos &&
                                         checked.output.find("Reclaimed") == std::string::npos &&
                                         checked.output.find("Free cluster") == std::string::npos))
      << checked.output;
  testing::HostRun mlabel;
  mlabel.program = "/usr/bin/mlabel";
  // The -s switch makes mlabel show the label without changing it.
  mlabel.arguments = {"-s", "-i", dir_.PathOf("a.img"), "::"};
  // Tells mtools to skip its own checks of the disk's geometry, which might refuse the image
  // before the label is read.
  mlabel.environment["MTOOLS_SKIP_CHECK"] = "1";
  EXPECT_NE(testing::RunHostProgram(mlabel).output.find("WORK"), std::string::npos);
}

// One typed line at the prompt: the text its output shows (empty: none), and
// the questions it asks with the keys that answer them.
struct PromptStep {
  const char* line;
  const char* shows;
  // Pairs of question and answer, taken in order. The answer "Enter" is the key of that name, a
  // text ending in \n is typed and followed by Enter, and anything else is sent as plain
  // characters without Enter.
  std::vector<std::pair<const char*, const char*>> answers;
};

// Whether a row is the prompt ($P$G: the drive and directory and ">").
bool IsPrompt(const std::string& row) {
  // The shortest such prompt is C:\> with four characters, and testing the size first keeps the
  // indexing within the row. A row with a command typed after the prompt fails on its last
  // character.
  return row.size() >= 4 && row[1] == ':' && row[2] == '\\' && row.back() == '>';
}

// Whether the screen holds the prompt alone, on its first row.
bool OnlyThePrompt(const PaneRows& rows) {
  // The test for no rows comes first, as rows[0] may not be read on an empty screen.
  if (rows.empty() || !IsPrompt(rows[0])) return false;
  for (size_t i = 1; i < rows.size(); ++i) {
    if (!rows[i].empty()) return false;
  }
  return true;
}

// Whether the prompt is back on the last row written after the output of the
// line typed, and some row of that output holds `shows`.
bool PromptBackShowing(const PaneRows& rows, const std::string& shows) {
  // Stays -1 on a blank screen. For the rows "C:\>ver", "", "DOS Version 5.00", "", "C:\>" it ends
  // at 4, and rows 1 to 3 are searched.
  int last = -1;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    if (!rows[i].empty()) last = i;
  }
  // Row 0 holds the typed line, so a prompt there does not count as the prompt coming back. The
  // same test keeps -1 from being used as an index.
  if (last < 1 || !IsPrompt(rows[last])) return false;
  if (shows.empty()) return true;
  // Begins below the typed line, because a command can contain its own expected text: "echo hi
  // there" would match "hi there" before anything had run.
  for (int i = 1; i < last; ++i) {
    if (rows[i].find(shows) != std::string::npos) return true;
  }
  return false;
}

TEST_F(DosCommandsAtThePrompt, EveryCommandOfTheReferenceRunsWithATypicalUse) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  dir_.WriteFile("c/hello.bat", "@echo hello from batch\r\n");
  // Prints its arguments one at a time, using SHIFT to move the next into %1 until none is left.
  // Seeing "arg two" for "args one two" therefore shows that the loop came round again.
  dir_.WriteFile("c/args.bat",
                 "@echo off\r\n:top\r\nif \"%1\"==\"\" goto end\r\necho arg %1\r\nshift\r\n"
                 "goto top\r\n:end\r\necho done\r\n");
  // When COMMAND.COM ends, the shell prints its exit code, and the sleep keeps the pane open long
  // enough for the test to read it.
  TmuxSession session("cd '" + dir_.PathOf("c") + "' && '" + KORVANE_DIST_DIR +
                          "/COMMAND.COM'; echo \"left=$?\"; exec sleep 60",
                      80, 25, TwoDisketteEnvironment());
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("C:\\>", kStepMs, &last)) << JoinRows(last);

  // The steps share one session and build on each other, so their order matters: FORMAT comes
  // before the commands that use A:, DISKCOPY before DISKCOMP, BACKUP before RESTORE, and SUBST
  // and JOIN are undone after use. PROMPT stands last, since IsPrompt does not recognise the
  // prompt it sets.
  const PromptStep steps[] = {
      {"ver", "DOS Version 5.00", {}},
      {"vol", "Volume Serial Number is", {}},
      {"break", "BREAK is off", {}},
      {"verify", "VERIFY is off", {}},
      {"echo hi there", "hi there", {}},
      {"set greeting=hello", "", {}},
      {"echo %greeting% again", "hello again", {}},
      {"path", "PATH=", {}},
      {"md work", "", {}},
      {"cd work", "", {}},
      {"chdir", "C:\\WORK", {}},
      {"cd \\", "", {}},
      {"rd work", "", {}},
      {"cd work", "Invalid directory", {}},
      {"copy names.txt copy.txt", "1 file(s) copied", {}},
      {"ren copy.txt copy2.txt", "", {}},
      {"dir /b copy*.*", "COPY2.TXT", {}},
      {"del copy2.txt", "", {}},
      {"dir copy2.txt", "File not found", {}},
      {"type names.txt", "apple", {}},
      {"dir /w", "[PROJ]", {}},
      {"rem nothing to do", "", {}},
      {"call hello", "hello from batch", {}},
      {"args one two", "arg two", {}},
      {"for %f in (a b) do echo item %f", "item b", {}},
      {"if exist names.txt echo yes", "yes", {}},
      {"pause", "", {{"Press any key to continue", "x"}}},
      {"date", "", {{"Enter new date (mm-dd-yy):", "Enter"}}},
      {"time", "", {{"Enter new time:", "Enter"}}},
      {"attrib +r names.txt", "", {}},
      {"attrib names.txt", "C:\\NAMES.TXT", {}},
      {"attrib -r names.txt", "", {}},
      {"comp names.txt names.txt", "Files compare OK", {{"Compare more files (Y/N) ?", "n"}}},
      {"find \"pl\" names.txt", "---------- NAMES.TXT", {}},
      {"sort /r < names.txt", "plum", {}},
      {"type names.txt | more", "pear", {}},
      {"tree proj /a", "\\---SUB", {}},
      {"mode con", "Status for device CON:", {}},
      {"mode co80", "", {}},
      {"format a: /v:work",
       "Format complete.",
       {{"and press ENTER when ready...", "Enter"}, {"Format another (Y/N)?", "n"}}},
      {"label a:", "", {{"Volume label (11 characters, ENTER for none)?", "DISK\n"}}},
      {"vol a:", "Volume in drive A is DISK", {}},
      {"xcopy proj a:\\proj\\ /s", "1 File(s) copied", {}},
      // COMMAND.COM, a host program of some megabytes, fits no diskette.
      {"sys a:", "No room for system on destination disk", {}},
      {"chkdsk a:", "total allocation units on disk", {}},
      {"diskcopy a: b:", "", {{"Press any key to continue", "x"}, {"(Y/N)?", "n"}}},
      {"diskcomp a: b:", "", {{"Press any key to continue", "x"}, {"(Y/N) ?", "n"}}},
      {"backup c:\\proj\\*.* b: /s", "", {{"Press any key to continue", "x"}}},
      {"restore b: c:\\proj\\*.* /s", "", {{"Press any key to continue", "x"}}},
      {"subst x: c:\\proj", "", {}},
      {"subst", "X: => C:\\PROJ", {}},
      {"dir /b x:\\sub", "A.TXT", {}},
      {"subst x: /d", "", {}},
      {"md adisk", "", {}},
      {"join a: c:\\adisk", "", {}},
      {"join", "A: => C:\\ADISK", {}},
      {"join a: /d", "", {}},
      {"prompt $n$g", "", {}},
  };
  for (const PromptStep& step : steps) {
    // Adds the typed line to the message of a check that fails within this step.
    SCOPED_TRACE(step.line);
    // A clear screen first, so that only this line's output is looked at.
    ASSERT_TRUE(session.SendText("cls"));
    ASSERT_TRUE(session.SendKeys({"Enter"}));
    // The next line is typed only once the old output is gone and the prompt is on row 0, the
    // position PromptBackShowing relies on.
    ASSERT_TRUE(
        session.WaitFor([](const PaneRows& rows) { return OnlyThePrompt(rows); }, kStepMs, &last))
        << JoinRows(last);
    ASSERT_TRUE(session.SendText(step.line));
    ASSERT_TRUE(session.SendKeys({"Enter"}));
    // Each answer waits until its question is on the screen, so no key is sent ahead to a prompt
    // that comes earlier.
    for (const auto& [question, answer] : step.answers) {
      ASSERT_TRUE(session.WaitForText(question, kStepMs, &last)) << JoinRows(last);
      // A std::string, so that the comparison below is of the characters and not of pointers.
      const std::string keys = answer;
      if (keys == "Enter") {
        ASSERT_TRUE(session.SendKeys({"Enter"}));
      } else if (!keys.empty() && keys.back() == '\n') {
        // The line break is cut off and sent as the Enter key: "DISK\n" types DISK and then
        // presses Enter.
        ASSERT_TRUE(session.SendText(keys.substr(0, keys.size() - 1)));
        ASSERT_TRUE(session.SendKeys({"Enter"}));
      } else {
        ASSERT_TRUE(session.SendText(keys));
      }
    }
    // $n$g gives C>, two characters without a path, which IsPrompt turns down. This step therefore
    // waits for the new prompt as text and leaves out the usual check.
    if (std::string(step.line) == "prompt $n$g") {
      EXPECT_TRUE(session.WaitForText("C>", kStepMs, &last)) << JoinRows(last);
      continue;
    }
    // An empty shows asks only that the prompt comes back; otherwise the text must also stand
    // between the typed line and that prompt.
    EXPECT_TRUE(session.WaitFor(
        [&step](const PaneRows& rows) { return PromptBackShowing(rows, step.shows); }, kStepMs,
        &last))
        << JoinRows(last);
  }
  ASSERT_TRUE(session.SendText("exit"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  // The interpreter must end with 0 after EXIT.
  EXPECT_TRUE(session.WaitForText("left=0", kStepMs, &last)) << JoinRows(last);

  // The diskettes the commands wrote pass the host's check.
  for (const char* image : {"a.img", "b.img"}) {
    testing::HostRun fsck;
    fsck.program = "/sbin/fsck.fat";
    // Both images are checked after COMMAND.COM has ended, by the same rule as in the test above.
    fsck.arguments = {"-n", dir_.PathOf(image)};
    const testing::HostRunResult checked = testing::RunHostProgram(fsck);
    EXPECT_TRUE(checked.exit_code == 0 ||
                (checked.output.find("label") != std::string::npos &&
                 checked.output.find("Reclaimed") == std::string::npos &&
                 checked.output.find("Free cluster") == std::string::npos))
        << image << ": " << checked.output;
  }
}

}  // namespace
}  // namespace korvane
