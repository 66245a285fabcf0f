// The file manager of the built programs in a real terminal (a tmux pane):
// opened from the menu with Alt-F, it copies a host file into another
// directory through the destination chooser and shows it in the viewer.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/installed_system.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_dumps.h"
#include "tests/support/tmux_session.h"
#include "tools/menuset/menu_set_output.h"

namespace korvane {
namespace {

using testing::JoinRows;
using testing::PaneRows;
using testing::ScratchDirectory;
using testing::TmuxSession;

constexpr int kStepMs = 10000;

class FileManagerEndToEnd : public ::testing::Test {
 protected:
  FileManagerEndToEnd() {
    testing::InstallSystem(dir_);
    std::vector<std::string> errors;
    EXPECT_TRUE(WriteMenuSetFile(dir_.path(), "KORVANE.SET", "program Top level = ,N,true\n",
                                 "test set", errors));
    dir_.WriteFile("docs/note.txt", "first line of the note\r\nsecond line\r\n");
    dir_.MakeDirectory("backup");
  }

  std::map<std::string, std::optional<std::string>> Environment() const {
    return {{"KORVANE_DRIVES", "C=" + dir_.path()}, {"KORVANE_FRONTEND", std::nullopt},
            {"KORVANE_KEYS", std::nullopt},         {"KORVANE_KEYS_FD", std::nullopt},
            {"KORVANE_SCREEN", std::nullopt},       {"COMSPEC", std::nullopt}};
  }

  static long ModificationTime(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_mtime);
  }

  ScratchDirectory dir_;
};

TEST_F(FileManagerEndToEnd, CopyAHostFileWithTheChooserAndViewIt) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session("cd '" + dir_.path() + "' && ./KORVANE.EXE", 80, 25, Environment());
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);

  ASSERT_TRUE(session.SendKeys({"M-f"}));
  ASSERT_TRUE(session.WaitForText("Files in C:\\*.*", kStepMs, &last)) << JoinRows(last);
  EXPECT_NE(JoinRows(last).find("F2-File operations"), std::string::npos) << JoinRows(last);

  // Into DOCS (after BACKUP); select NOTE.TXT (after ".."), copy.
  ASSERT_TRUE(session.SendKeys({"Down", "Enter"}));
  ASSERT_TRUE(session.WaitForText("Files in C:\\DOCS\\*.*", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Down", "M-s"}));
  ASSERT_TRUE(session.WaitForText("Total selected:       37", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"M-c"}));
  ASSERT_TRUE(
      session.WaitForText("Select a directory to copy files to, then press F10.", kStepMs, &last))
      << JoinRows(last);
  EXPECT_NE(JoinRows(last).find("Directories in C:\\*.*"), std::string::npos) << JoinRows(last);
  // BACKUP is the first directory of C:\.
  ASSERT_TRUE(session.SendKeys({"M-s", "F10"}));
  ASSERT_TRUE(session.WaitFor([this](const PaneRows&) { return dir_.Exists("backup/note.txt"); },
                              kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.WaitForText("Files in C:\\DOCS\\*.*", kStepMs, &last)) << JoinRows(last);
  EXPECT_EQ(dir_.ReadFile("backup/note.txt"), dir_.ReadFile("docs/note.txt"));
  // DOS keeps file times to two seconds.
  EXPECT_LT(std::labs(ModificationTime(dir_.PathOf("backup/note.txt")) -
                      ModificationTime(dir_.PathOf("docs/note.txt"))),
            2);

  // The viewer shows it; Enter at its end goes back to the list.
  ASSERT_TRUE(session.SendKeys({"M-v"}));
  ASSERT_TRUE(session.WaitForText("Viewing C:\\DOCS\\NOTE.TXT", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.WaitForText("End of file -- Press Enter to continue", kStepMs, &last))
      << JoinRows(last);
  EXPECT_EQ(last[1].rfind("first line of the note", 0), 0u) << JoinRows(last);
  EXPECT_EQ(last[2].rfind("second line", 0), 0u) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Files in C:\\DOCS\\*.*", kStepMs, &last)) << JoinRows(last);

  // Leaving with the file still selected asks first; then the menu, and out.
  ASSERT_TRUE(session.SendKeys({"Escape"}));
  ASSERT_TRUE(session.WaitForText("You have files selected.", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"M-x"}));
}

// The names and sizes of the file entries of a dumped screen, in order.
struct ListedFiles {
  std::vector<std::string> names;
  std::vector<int> sizes;
};
ListedFiles FilesShown(const std::string& screen) {
  static const std::regex entry(R"((F\d+) +\.TXT +│[^│]*│[^│]*│ +(\d+))");
  ListedFiles files;
  for (std::sregex_iterator it(screen.begin(), screen.end(), entry), end; it != end; ++it) {
    files.names.push_back((*it)[1]);
    files.sizes.push_back(std::stoi((*it)[2]));
  }
  return files;
}

// With 300 KB a directory of 2,000 files is read in part; what was read is
// sorted by name, and sorting it by size and by extension works on it.
TEST_F(FileManagerEndToEnd, APartialListIsSortedAndTakesOtherOrders) {
  for (int i = 0; i < 2000; ++i)
    dir_.WriteFile("big/f" + std::to_string(i) + ".txt", std::string(i % 7, 'x'));
  auto environment = Environment();
  environment["KORVANE_MEMORY"] = "300";
  const testing::HostRunResult result = testing::RunInstalledHeadless(
      dir_, environment,
      "Alt-F\nDown\nEnter\nscreen\nEnter\nscreen\nF4\ntext 6\nscreen\nF4\ntext 4\nscreen\nEsc\n"
      "Alt-X\n");
  EXPECT_EQ(result.exit_code, 0) << result.output;
  const std::vector<std::string> screens = testing::SplitScreenDumps(dir_.ReadFile("screens"));
  ASSERT_GE(screens.size(), 4u);
  EXPECT_NE(screens[0].find("There is not enough memory to display all"), std::string::npos)
      << screens[0];
  for (const std::string& screen : screens) {
    EXPECT_EQ(screen.find("There is not enough memory available to do this operation"),
              std::string::npos)
        << screen;
  }
  const ListedFiles byName = FilesShown(screens[1]);
  const ListedFiles bySize = FilesShown(screens[2]);
  const ListedFiles byExtension = FilesShown(screens[3]);
  EXPECT_NE(screens[1].find("Files in C:\\BIG\\*.*"), std::string::npos) << screens[1];
  EXPECT_EQ(screens[1].find("2000 files"), std::string::npos) << screens[1];
  ASSERT_EQ(byName.names.size(), 10u) << screens[1];
  EXPECT_TRUE(std::is_sorted(byName.names.begin(), byName.names.end())) << screens[1];
  ASSERT_EQ(bySize.names.size(), 10u) << screens[2];
  EXPECT_TRUE(std::is_sorted(bySize.sizes.rbegin(), bySize.sizes.rend())) << screens[2];
  EXPECT_EQ(bySize.sizes[0], 6) << screens[2];
  EXPECT_TRUE(std::is_sorted(bySize.names.begin(), bySize.names.end())) << screens[2];
  EXPECT_EQ(byExtension.names, byName.names) << screens[3];
}

// The screens that the file manager, its viewer and its destination chooser
// put back show the clock of the minute they were saved in: a minute later
// the title line shows the time of now, not the one they kept.
TEST_F(FileManagerEndToEnd, TheClockIsRightOnTheScreensPutBack) {
  const testing::HostRunResult result = testing::RunInstalledHeadless(
      dir_, Environment(),
      "screen\n"
      "Alt-F\nsleep 61000\nEsc\nscreen\n"
      "Alt-F\nDown\nEnter\nDown\nAlt-S\nAlt-V\nsleep 61000\nEnter\nscreen\n"
      "Alt-C\nsleep 61000\nEsc\nscreen\n"
      "Esc\nEnter\nAlt-X\n");
  EXPECT_EQ(result.exit_code, 0) << result.output;
  const std::vector<std::string> screens = testing::SplitScreenDumps(dir_.ReadFile("screens"));
  ASSERT_GE(screens.size(), 4u);
  EXPECT_NE(screens[1].find("Alt-X Exit"), std::string::npos) << screens[1];
  EXPECT_NE(screens[2].find("Files in C:\\DOCS\\*.*"), std::string::npos) << screens[2];
  EXPECT_NE(screens[3].find("Files in C:\\DOCS\\*.*"), std::string::npos) << screens[3];
  for (size_t i = 1; i < 4; ++i) {
    const std::string before = screens[i - 1].substr(0, screens[i - 1].find('\n'));
    const std::string after = screens[i].substr(0, screens[i].find('\n'));
    EXPECT_NE(after, before) << "screen " << i;
  }
}

// Files whose host names are no DOS names, copied with "Copy files" from
// C:\DOCS to drive D:, another host directory, arrive under their host
// names; moved back with "Move files", they are where they started.
TEST_F(FileManagerEndToEnd, CopyAndMoveKeepTheHostNamesOfTheFiles) {
  const char* const names[] = {"café.txt", "my file.txt", "日本.txt"};
  for (const char* name : names) dir_.WriteFile(std::string("docs/") + name, name);
  std::remove(dir_.PathOf("docs/note.txt").c_str());
  ScratchDirectory other;
  auto environment = Environment();
  environment["KORVANE_DRIVES"] = "C=" + dir_.path() + ";D=" + other.path();
  // C:\ lists BACKUP, then DOCS; in DOCS ".." comes first, then the three.
  const std::string selectAll = "Down\nAlt-S\nAlt-S\nAlt-S\n";
  const testing::HostRunResult copied = testing::RunInstalledHeadless(
      dir_, environment,
      "Alt-F\nDown\nEnter\n" + selectAll +
          "Alt-C\nCtrl-Backspace\ntext D:\\\nEnter\nF10\nscreen\nEsc\nEnter\nAlt-X\n");
  EXPECT_EQ(copied.exit_code, 0) << copied.output;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(other.Exists(name));
    EXPECT_EQ(other.ReadFile(name), name);
    EXPECT_TRUE(dir_.Exists(std::string("docs/") + name));
  }

  for (const char* name : names) std::remove(dir_.PathOf(std::string("docs/") + name).c_str());
  // The field takes D:'s root, which holds the three files alone.
  const testing::HostRunResult moved = testing::RunInstalledHeadless(
      dir_, environment,
      "Alt-F\nCtrl-Backspace\ntext D:\\*.*\nEnter\nAlt-S\nAlt-S\nAlt-S\n"
      "Alt-M\nCtrl-Backspace\ntext C:\\DOCS\nEnter\nF10\nscreen\nEsc\nAlt-X\n");
  EXPECT_EQ(moved.exit_code, 0) << moved.output;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(dir_.Exists(std::string("docs/") + name));
    EXPECT_EQ(dir_.ReadFile(std::string("docs/") + name), name);
    EXPECT_FALSE(other.Exists(name));
  }
}

}  // namespace
}  // namespace korvane
