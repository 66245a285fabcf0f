// Find files from its dialog: the checks of what was typed, the matches of
// a drive in the order of its walk, and the boxes that end a search.
#include "shell/dosutil/find_files.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/memory_drive.h"
#include "shell/services/dos_services.h"
#include "shell/services/shell_state.h"
#include "tests/support/dialog_screen.h"
#include "tests/support/handoff_session.h"
#include "tests/support/scratch_directory.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::ScratchDirectory;
using testing::ScreenCells;

// A match as its box showed it: the file name and the directory.
using Match = std::pair<std::string, std::string>;

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The shell with the drives of `options` (a drive D: in memory when none is
// named), the file manager last on drive D:, and Find files run by the
// input given.
class FindFilesScreen {
 public:
  explicit FindFilesScreen(platform::MachineOptions options = {}) : screen_(options) {
    handoff_ = testing::MakeLoaderBuffers(screen_.machine(), "C:\\KORVANE.OVL");
    TheShell().handoffAddress = handoff_.address();
    std::strcpy(handoff_.fileManagerDir(), "D:\\");
  }
  ~FindFilesScreen() { LastDosError = 0; }

  DialogScreen& screen() { return screen_; }

  // Runs the command to its end with the input given; it ends only with Esc
  // at its dialog.
  void Run() {
    EXPECT_EQ(RunFindFiles(), 0);
    EXPECT_TRUE(screen_.AllInputTaken());
  }

  // Every match shown, in order: the lines above and below "was found in:",
  // from the column where that line starts; a box shown again after an
  // error box counts once.
  std::vector<Match> Matches() const {
    std::vector<Match> matches;
    for (const ScreenCells& cells : screen_.Snapshots()) {
      for (int row = 1; row < 24; ++row) {
        const size_t column = DialogScreen::Text(cells, row).find("was found in:");
        if (column == std::string::npos) continue;
        const int at = static_cast<int>(column);
        Match match(Trimmed(DialogScreen::TextAt(cells, at, row - 1, 78 - at)),
                    Trimmed(DialogScreen::TextAt(cells, at, row + 1, 78 - at)));
        // The same box with another answer typed is the same match.
        if (matches.empty() || matches.back() != match) matches.push_back(match);
      }
    }
    return matches;
  }

  // How many screens seen at waits had a row that reads `text` alone.
  int Showing(const std::string& text) const {
    int count = 0;
    for (const ScreenCells& cells : screen_.Snapshots()) {
      for (int row = 0; row < 25; ++row) {
        if (Trimmed(DialogScreen::Text(cells, row)) == text) ++count;
      }
    }
    return count;
  }

 private:
  DialogScreen screen_;
  HandoffBlock handoff_{screen_.machine().memory(), {}};
};

constexpr char kFinished[] = "Korvane has finished searching the disk.";

// Drive D: in memory: files in the root, in subdirectories two deep, a
// hidden one and one of another extension.
class FindFilesTest : public ::testing::Test {
 protected:
  FindFilesTest() {
    auto drive = std::make_unique<platform::MemoryDrive>();
    drive->AddFile("README.TXT", "r");
    drive->AddFile("A\\X.TXT", "x");
    drive->AddFile("A\\HIDDEN.TXT", "h", platform::kAttributeHidden);
    drive->AddFile("A\\B\\Y.TXT", "y");
    drive->AddFile("A\\B\\Y.DOC", "y");
    drive->AddFile("C\\Z.TXT", "z");
    drive->AddFile("C\\README", "no extension");
    run_.screen().machine().dos().Mount(3, std::move(drive));
  }

  FindFilesScreen run_;
};

TEST_F(FindFilesTest, TheDialogStartsOnTheFileManagersDrive) {
  run_.screen().Keys({key::kEsc});
  run_.Run();
  const ScreenCells& form = run_.screen().InputScreens()[0];
  EXPECT_EQ(DialogScreen::Text(form, 7),
            std::string(34, ' ') + "Find files" + std::string(36, ' '));
  EXPECT_EQ(DialogScreen::TextAt(form, 14, 10, 50),
            "Filename or wildcard specification:               ");
  EXPECT_EQ(DialogScreen::TextAt(form, 14, 12, 19), "Drive to search: D ");
}

TEST_F(FindFilesTest, MatchesComeDeepestFirstAndTheRootLast) {
  run_.screen().Type("*.TXT");
  run_.screen().Keys(
      {key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEsc});
  run_.Run();
  const std::vector<Match> expected = {
      {"Y.TXT", "D:\\A\\B"}, {"X.TXT", "D:\\A"}, {"Z.TXT", "D:\\C"}, {"README.TXT", "D:\\"}};
  EXPECT_EQ(run_.Matches(), expected);
  EXPECT_EQ(run_.Showing(kFinished), 1);
  // The answer line, preset to Y, under a blank row.
  const ScreenCells& first = run_.screen().InputScreens()[6];
  EXPECT_EQ(Trimmed(DialogScreen::Text(first, 13)), "Continue searching (Y/N)? Y");
  EXPECT_EQ(Trimmed(DialogScreen::Text(first, 12)), "");
  // Back at the dialog, the pattern is kept.
  const ScreenCells& last = run_.screen().InputScreens().back();
  EXPECT_EQ(DialogScreen::TextAt(last, 14, 10, 42), "Filename or wildcard specification: *.TXT ");
}

TEST_F(FindFilesTest, ANameWithoutADotFindsItWithAnyExtension) {
  // Blanks around the name go; the drive may be typed in lower case.
  run_.screen().Type("  readme");
  run_.screen().Keys({key::kTab});
  run_.screen().Type("d");
  run_.screen().Keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEsc});
  run_.Run();
  const std::vector<Match> expected = {{"README", "D:\\C"}, {"README.TXT", "D:\\"}};
  EXPECT_EQ(run_.Matches(), expected);
  EXPECT_EQ(run_.Showing(kFinished), 1);
}

TEST_F(FindFilesTest, AnsweringNStopsWithoutTheFinishedBox) {
  run_.screen().Type(".*");
  run_.screen().Keys({key::kEnter});
  run_.screen().Type("n");
  run_.screen().Keys({key::kEnter, key::kEsc});
  run_.Run();
  const std::vector<Match> expected = {{"Y.TXT", "D:\\A\\B"}};
  EXPECT_EQ(run_.Matches(), expected);
  EXPECT_EQ(run_.Showing(kFinished), 0);
}

TEST_F(FindFilesTest, EscAtAMatchStopsAndAnAnswerOtherThanYOrNAsksAgain) {
  run_.screen().Type("Z.TXT");
  run_.screen().Keys({key::kEnter});
  run_.screen().Type("x");
  run_.screen().Keys({key::kEnter, key::kEsc, key::kEsc, key::kEsc});
  run_.Run();
  EXPECT_EQ(run_.Showing("Continue must be Y or N"), 1);
  // After the error box the same match is asked about again.
  const std::vector<ScreenCells>& seen = run_.screen().InputScreens();
  EXPECT_EQ(Trimmed(DialogScreen::Text(seen[seen.size() - 2], 9)), "Z.TXT");
  EXPECT_EQ(Trimmed(DialogScreen::Text(seen[seen.size() - 2], 13)), "Continue searching (Y/N)? x");
  EXPECT_EQ(run_.Showing(kFinished), 0);
}

TEST_F(FindFilesTest, NoMatchStillFinishesTheSearch) {
  run_.screen().Type("*.BAK");
  run_.screen().Keys({key::kEnter, key::kEnter, key::kEsc});
  run_.Run();
  EXPECT_TRUE(run_.Matches().empty());
  EXPECT_EQ(run_.Showing(kFinished), 1);
}

TEST(FindFilesChecks, WhatWasTypedIsCheckedBeforeAnySearch) {
  struct Case {
    const char* pattern;
    const char* drive;  // typed over the preset drive; null keeps it
    const char* message;
  };
  const Case cases[] = {
      {"*.TXT", " ", "You must specify a drive letter."},
      {"   ", nullptr, "This is not a valid path or wildcard specification."},
      {"A*B*.TXT", nullptr, "You can specify only a filename or wildcards."},
      {"A.B.C", nullptr, "You can specify only a filename or wildcards."},
      {"NAME;1", nullptr, "You can specify only a filename or wildcards."},
      {"TOOLONGNAME", nullptr, "You can specify only a filename or wildcards."},
      {"*.TXT", "q", "Q is not a valid drive."},
      {"*.TXT", "1", "1 is not a valid drive."},
      {".TXT.", nullptr, "You can specify only a filename or wildcards."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    FindFilesScreen run;
    run.screen().Type(c.pattern);
    if (c.drive != nullptr) {
      run.screen().Keys({key::kTab});
      run.screen().Type(c.drive);
    }
    run.screen().Keys({key::kEnter, key::kEsc, key::kEsc});
    run.Run();
    EXPECT_EQ(run.Showing(c.message), 1);
    EXPECT_TRUE(run.Matches().empty());
    // The dialog comes back with what was typed.
    const ScreenCells& again = run.screen().InputScreens().back();
    EXPECT_NE(DialogScreen::Text(again, 10).find(Trimmed(c.pattern)), std::string::npos);
  }
}

// A real host tree for drive D:, with links back up and a mount of a pseudo
// filesystem named by the machine's own mount table.
TEST(FindFilesOnTheHost, AWalkThroughLinksAndMountsEndsWithEachRealMatchOnce) {
  ScratchDirectory scratch;
  scratch.WriteFile("tree/notes.txt", "1");
  scratch.WriteFile("tree/docs/old/notes.txt", "2");
  scratch.WriteFile("tree/proc/notes.txt", "not real");
  symlink("..", scratch.PathOf("tree/docs/up").c_str());
  symlink(scratch.PathOf("tree").c_str(), scratch.PathOf("tree/docs/old/top").c_str());
  std::ofstream(scratch.PathOf("mountinfo"))
      << "40 1 0:90 / " << scratch.PathOf("tree/proc") << " rw - proc proc rw\n";
  platform::MachineOptions options;
  options.drives = "C=" + scratch.path() + ";D=" + scratch.PathOf("tree");
  options.host_directory = scratch.path();
  options.mount_table = scratch.PathOf("mountinfo");
  FindFilesScreen run(options);
  run.screen().Type("NOTES.TXT");
  run.screen().Keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEsc});
  run.Run();
  const std::vector<Match> expected = {{"NOTES.TXT", "D:\\DOCS\\OLD"}, {"NOTES.TXT", "D:\\"}};
  EXPECT_EQ(run.Matches(), expected);
  EXPECT_EQ(run.Showing(kFinished), 1);
}

// A drive over the host root is walked to its end: the kernel's pseudo
// filesystems are left out and no link leads the walk round in a circle, so
// a name found nowhere ends with the finished box.
TEST(FindFilesOnTheHost, AWalkOfTheHostRootEnds) {
  ScratchDirectory scratch;
  platform::MachineOptions options;
  options.drives = "C=" + scratch.path() + ";D=/";
  options.host_directory = scratch.path();
  FindFilesScreen run(options);
  run.screen().Type("QZXJW7K9.Q3Z");
  run.screen().Keys({key::kEnter, key::kEnter, key::kEnter, key::kEnter, key::kEsc});
  run.Run();
  EXPECT_TRUE(run.Matches().empty());
  EXPECT_GE(run.Showing(kFinished), 1);
}

}  // namespace
}  // namespace korvane
