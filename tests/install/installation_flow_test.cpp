// Whole runs of INSTALL from a directory that holds the distribution onto a
// scratch drive C:, screen by screen: the dialogue, the copy, the Program
// Finder's menus, AUTOEXEC.BAT and every way out.

#include "install/installation_flow.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/memory_drive.h"
#include "tests/install/expected_menu_set.h"
#include "tests/install/installer_session.h"
#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"

namespace korvane {
namespace {

using testing::CharacterKey;
using testing::ExpectedSet;
using testing::InstallerRun;
using testing::InstallerScreen;
using testing::Joined;
using testing::kBackspaceKey;
using testing::kEnterKey;
using testing::kEscKey;
using testing::kHomeKey;
using testing::RunInstaller;
using testing::ScratchDirectory;

constexpr char kFullBlock[] = "\u2588";
constexpr char kHalfBlock[] = "\u2580";
constexpr char kRule[] = "\u2500";

// Text at a 1-based screen column; a piece may be one character repeated.
struct Piece {
  int column;
  std::string text;
  int repeat = 1;
};

// An 80-column row of plain text pieces.
std::string Row(std::initializer_list<Piece> pieces) {
  std::string row(80, ' ');
  for (const Piece& piece : pieces) row.replace(piece.column - 1, piece.text.size(), piece.text);
  return row;
}

// The rows of a box's block frame from screen column x1 to x2, its top at
// screen row y1 (1-based) and its bottom row of half blocks at y2 - 1, with
// `texts` (screen column, text) on the rows named by their 1-based screen
// row; a rule row holds the rule from x1 + 1 to x2 - 1.
struct BoxText {
  int row;
  int column;
  std::string text;
};
std::vector<std::string> Box(int x1, int y1, int x2, int y2, std::vector<BoxText> texts,
                             std::vector<int> rules = {}) {
  std::vector<std::string> rows(25, std::string(80, ' '));
  const int width = x2 - x1 + 1;
  for (int r = y1; r < y2; ++r) {
    std::vector<Piece> pieces;
    if (r == y1 || r == y2 - 1) {
      pieces.push_back({x1, kHalfBlock, width});
    }
    if (r < y2 - 1) {
      pieces.push_back({x1, kFullBlock});
      pieces.push_back({x2, kFullBlock});
    }
    for (int rule : rules) {
      if (rule == r) pieces.push_back({x1 + 1, kRule, width - 2});
    }
    for (const BoxText& t : texts) {
      if (t.row == r) pieces.push_back({t.column, t.text});
    }
    std::vector<std::string> cells(80, " ");
    std::string built;
    // Later pieces overwrite earlier ones, as the installer draws them.
    for (const Piece& piece : pieces) {
      int column = piece.column - 1;
      for (int k = 0; k < piece.repeat; ++k) {
        for (size_t i = 0; i < piece.text.size();) {
          const auto lead = static_cast<unsigned char>(piece.text[i]);
          const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
          cells[column++] = piece.text.substr(i, length);
          i += length;
        }
      }
    }
    for (const std::string& cell : cells) built += cell;
    rows[r - 1] = built;
  }
  return rows;
}

void ExpectScreen(const InstallerScreen& screen, std::vector<std::string> rows) {
  for (std::string& row : rows) {
    if (row.empty()) row = std::string(80, ' ');
  }
  for (int r = 0; r < 25; ++r) {
    EXPECT_EQ(screen.rows[r], rows[r]) << "row " << r + 1 << " of\n" << Joined(screen);
  }
}

bool Shows(const InstallerScreen& screen, const std::string& text) {
  return Joined(screen).find(text) != std::string::npos;
}

// The text of a screen row from a 1-based column on.
std::string TextFrom(const InstallerScreen& screen, int row, int column, size_t count) {
  std::vector<std::string> cells;
  const std::string& line = screen.rows[row - 1];
  for (size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    cells.push_back(line.substr(i, length));
    i += length;
  }
  std::string text;
  for (size_t k = 0; k < count && column - 1 + k < cells.size(); ++k) text += cells[column - 1 + k];
  return text;
}

std::vector<uint16_t> Keys(std::initializer_list<std::vector<uint16_t>> groups) {
  std::vector<uint16_t> keys;
  for (const auto& group : groups) keys.insert(keys.end(), group.begin(), group.end());
  return keys;
}
std::vector<uint16_t> K(char c) {
  return {CharacterKey(c)};
}
const std::vector<uint16_t> kEnter = {kEnterKey};
const std::vector<uint16_t> kEsc = {kEscKey};
// Backspace over "KORVANE" of the path field's C:\KORVANE.
const std::vector<uint16_t> kEraseName(7, kBackspaceKey);

// The distribution in src/ (drive D:, where INSTALL starts), with a product
// list of every line kind; drive C: with programs of that list.
class InstallationTest : public ::testing::Test {
 protected:
  InstallationTest() {
    for (const char* file : kDistribution) {
      scratch_.CopyIn(std::string(KORVANE_DIST_DIR) + "/" + file, std::string("src/") + file);
    }
    scratch_.WriteFile("src/PRODUCT.LST",
                       "WP.EXE,WP.HLP,Word Processor,Y\r\n"
                       "CALC.EXE,CALC.OVL,Spreadsheet,N,CALC.BAT\r\n"
                       "ED.EXE*\r\n"
                       ",ED.DAT,Editor Deluxe,N\r\n"
                       ",ED.HLP,Editor,N\r\n");
    for (const char* file :
         {"APPS/WP/WP.EXE", "APPS/WP/WP.HLP", "APPS/CALC/CALC.EXE", "APPS/CALC/CALC.OVL",
          "CALC.BAT", "ED/ED.EXE", "ED/ED.HLP", "ED/SUB/ED.EXE", "ED/SUB/ED.HLP", "DOS/MODE.COM"}) {
      scratch_.WriteFile(std::string("c/") + file, file);
    }
  }

  platform::MachineOptions Options() const {
    platform::MachineOptions options;
    options.drives = "C=" + scratch_.PathOf("c") + ";D=" + scratch_.PathOf("src");
    options.host_directory = scratch_.PathOf("src");
    return options;
  }

  // Colour monitor, first installation, past the registration screen.
  static std::vector<uint16_t> ToThePath(char color = 'y') {
    return Keys({K(color), K('y'), kEnter});
  }

  static constexpr const char* kDistribution[] = {"KORVANE.EXE", "KORVANE.HLP", "KORVANE.OVL",
                                                  "KORVANE.SET", "SAMPLE",      "COLOR.CFG",
                                                  "MONO.CFG"};
  ScratchDirectory scratch_;
};

// The first screen: the colour question in its box, bright white on black.
TEST_F(InstallationTest, TheColourQuestion) {
  // On a colour adapter and on a monochrome one (whose buffer is at B000h).
  for (const char* video : {"vga", "mda", "cga"}) {
    platform::MachineOptions options = Options();
    options.video = video;
    const InstallerRun run = RunInstaller(options, "D:\\", {});
    EXPECT_EQ(run.exitCode, 0) << video;
    ASSERT_FALSE(run.waits.empty()) << video;
    ExpectScreen(run.waits[0], Box(19, 5, 62, 17,
                                   {{7, 35, "Welcome to"},
                                    {8, 37, "Korvane"},
                                    {9, 34, "Installation"},
                                    {13, 23, "Do you have a color monitor (Y/N) ?"}},
                                   {11}));
    for (int column = 19; column <= 62; ++column) {
      EXPECT_EQ(run.waits[0].attributes[6].substr((column - 1) * 2, 2), "0F") << column;
    }
  }
}

std::string ReadHost(const ScratchDirectory& dir, const std::string& relative) {
  return dir.Exists(relative) ? dir.ReadFile(relative) : "<none>";
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A whole first installation with the Program Finder: every screen that
// waits, the six files with their times, the menus built from what was
// found, and the new AUTOEXEC.BAT with the start lines.
TEST_F(InstallationTest, FirstInstallationWithTheProgramFinder) {
  // The distribution's files carry a time of their own, which the copies keep.
  struct tm stamp_time {};
  stamp_time.tm_year = 101;
  stamp_time.tm_mon = 1;
  stamp_time.tm_mday = 3;
  stamp_time.tm_hour = 4;
  stamp_time.tm_min = 5;
  stamp_time.tm_sec = 6;
  stamp_time.tm_isdst = -1;
  const time_t stamp = mktime(&stamp_time);
  for (const char* file : kDistribution) {
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    utimensat(AT_FDCWD, scratch_.PathOf(std::string("src/") + file).c_str(), times, 0);
  }
  const InstallerRun run = RunInstaller(
      Options(), "D:\\", Keys({ToThePath(), kEnter, K('1'), K('y'), kEnter, K('1'), K('y')}));
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.waits.size(), 9u) << Joined(run.last);

  // From the colour answer on, the boxes are black on cyan.
  EXPECT_EQ(run.waits[1].attributes[4].substr(9 * 2, 2), "30");
  ExpectScreen(run.waits[1],
               Box(10, 5, 70, 17,
                   {{7, 35, "Welcome to"},
                    {8, 36, "Korvane"},
                    {9, 34, "Installation"},
                    {13, 13, "Are you installing Korvane for the first time (Y/N) ?"}},
                   {11}));
  EXPECT_EQ(TextFrom(run.waits[2], 21, 19, 40), "Press any key to continue or Esc to exit");
  ExpectScreen(run.waits[3],
               Box(10, 5, 70, 17,
                   {{7, 12, "To install Korvane in the path listed below, press Enter"},
                    {9, 17, "To install Korvane into a different directory"},
                    {10, 24, "type a new path and press Enter"},
                    {14, 19, "C:\\KORVANE"}},
                   {12}));
  ExpectScreen(run.waits[4], Box(10, 5, 70, 17,
                                 {{7, 24, "You chose to install Korvane in"},
                                  {8, 35, "C:\\KORVANE"},
                                  {10, 14, "                Type a number"},
                                  {12, 14, "                1. Install"},
                                  {13, 14, "                2. Select a different path"},
                                  {14, 14, "                3. Exit"}},
                                 {9}));
  ExpectScreen(run.waits[5], Box(10, 5, 70, 20,
                                 {{7, 35, "Welcome to"},
                                  {8, 36, "Korvane"},
                                  {9, 33, "Program Finder"},
                                  {11, 19, "Program Finder searches for and recognizes"},
                                  {12, 20, "more than 100 best-selling programs and"},
                                  {13, 20, "uses them to create your Korvane menus."},
                                  {16, 16, "Do you want Korvane to create your menus (Y/N) ?"}},
                                 {14}));
  ExpectScreen(run.waits[6],
               Box(10, 5, 70, 21,
                   {{8, 15, "Your available hard drives are"},
                    {10, 17, "C:"},
                    {11, 17, "D:"},
                    {14, 14, "Press Enter to find programs on all available drives"},
                    {15, 13, " or type the drives you want searched and press Enter."},
                    {18, 25, "CD"}},
                   {16}));
  ExpectScreen(run.waits[7], Box(20, 4, 60, 22,
                                 {{7, 22, "     You have selected drives"},
                                  {9, 27, "C:"},
                                  {10, 27, "D:"},
                                  {14, 33, "Type a number"},
                                  {16, 22, "     1. Start search for programs "},
                                  {17, 22, "     2. Select different drives"},
                                  {18, 22, "     3. Exit Program Finder"}}));
  ExpectScreen(run.waits[8], Box(10, 5, 70, 17,
                                 {{9, 21, "Do you want Korvane to start when you"},
                                  {10, 26, "turn on your computer(Y/N)?"}}));
  // The search shows where it is and what it found last.
  ASSERT_FALSE(run.searches.empty());
  bool progress = false;
  for (const InstallerScreen& search : run.searches) {
    progress = progress ||
               (TextFrom(search, 9, 13, 11) == "Searching: " &&
                TextFrom(search, 9, 24, 3) == "C:\\" && TextFrom(search, 11, 13, 7) == "Match! ");
  }
  EXPECT_TRUE(progress) << Joined(run.searches.back());
  bool counted = false;
  for (const InstallerScreen& pause : run.pauses) {
    counted = counted ||
              TextFrom(pause, 10, 14, 51) == "4 program(s) found and placed in your Korvane menu.";
  }
  EXPECT_TRUE(counted);
  ExpectScreen(run.last,
               {"",
                "",
                "",
                Row({{24, "Korvane Installation is complete."}}),
                "",
                Row({{9, "Subdirectory names for Korvane and DOS were added to your path."}}),
                Row({{6, "If you had an AUTOEXEC.BAT, the original was copied to AUTOEXEC.OLD."}}),
                Row({{8, "To use changes made to your AUTOEXEC.BAT, restart your computer."}}),
                "",
                Row({{24, "To start Korvane, type 'Korvane'."}}),
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                "",
                ""});

  // The six files, byte for byte, with the distribution's time.
  for (auto [source, copy] :
       std::initializer_list<std::pair<const char*, const char*>>{{"KORVANE.EXE", "korvane.exe"},
                                                                  {"KORVANE.HLP", "korvane.hlp"},
                                                                  {"KORVANE.OVL", "korvane.ovl"},
                                                                  {"SAMPLE", "sample"},
                                                                  {"COLOR.CFG", "korvane.cfg"}}) {
    const std::string copied = std::string("c/korvane/") + copy;
    EXPECT_EQ(ReadHost(scratch_, copied), ReadHost(scratch_, std::string("src/") + source)) << copy;
    struct stat info {};
    ASSERT_EQ(stat(scratch_.PathOf(copied).c_str(), &info), 0) << copy;
    EXPECT_EQ(info.st_mtime, stamp) << copy;
  }
  struct stat loader {};
  ASSERT_EQ(stat(scratch_.PathOf("c/korvane/korvane.exe").c_str(), &loader), 0);
  EXPECT_NE(loader.st_mode & S_IXUSR, 0u) << "the copied loader runs on the host";

  ExpectedSet expected;
  expected.Menu(false, 4)
      .Program(true, 1, "Word Processor", "C:\\APPS\\WP,N,WP.EXE")
      .Program(true, 2, "Editor", "C:\\ED,N,ED.EXE")
      .Program(true, 3, "Editor", "C:\\ED\\SUB,N,ED.EXE")
      .Program(false, 4, "Spreadsheet", "C:\\,N,CALC.BAT");
  EXPECT_EQ(Bytes(ReadHost(scratch_, "c/korvane/korvane.set")), expected.bytes());
  EXPECT_EQ(ReadHost(scratch_, "c/autoexec.bat"),
            "PATH=C:\\KORVANE;C:\\DOS;\r\nC:\r\ncd C:\\KORVANE;\r\nKORVANE\r\n");
  EXPECT_EQ(ReadHost(scratch_, "c/autoexec.old"), "<none>");
}

// No colour monitor, no Program Finder: the monochrome configuration, the
// shipped first menu set, and the DOS directory found all the same.
TEST_F(InstallationTest, MonochromeWithoutTheProgramFinder) {
  const InstallerRun run =
      RunInstaller(Options(), "D:\\", Keys({ToThePath('n'), kEnter, K('1'), K('n'), K('n')}));
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_GE(run.waits.size(), 2u);
  EXPECT_EQ(run.waits[1].attributes[4].substr(9 * 2, 2), "0F");
  EXPECT_EQ(ReadHost(scratch_, "c/korvane/korvane.cfg"), ReadHost(scratch_, "src/MONO.CFG"));
  EXPECT_EQ(ReadHost(scratch_, "c/korvane/korvane.set"), ReadHost(scratch_, "src/KORVANE.SET"));
  EXPECT_EQ(ReadHost(scratch_, "c/autoexec.bat"), "PATH=C:\\KORVANE;C:\\DOS;\r\n");
  EXPECT_TRUE(Shows(run.last, "Subdirectory names for Korvane and DOS were added to your path."));
}

// Paths that cannot be used: the tone, the path and the message for 4
// seconds, and the path box again; nothing is copied.
TEST_F(InstallationTest, PathsThatCannotBeUsed) {
  const struct {
    const char* name;
    std::vector<uint16_t> keys;
    const char* shown;
    bool file_in_the_way;
  } cases[] = {
      {"a path on A:", {kHomeKey, CharacterKey('A'), kEnterKey}, "A:\\KORVANE", false},
      {"a name of nine characters", Keys({kEraseName, testing::TextKeys("ABCDEFGHI"), kEnter}),
       "C:\\ABCDEFGHI", false},
      {"a name with a long extension",
       Keys({kEraseName, testing::TextKeys("ABCDEFGHI.EX"), kEnter}), "C:\\ABCDEFGHI.EX", false},
      {"a drive root", Keys({kEraseName, kEnter}), "C:\\", false},
      {"a file in the way", Keys({kEnter, K('1')}), "C:\\KORVANE", true},
  };
  for (const auto& c : cases) {
    ScratchDirectory fresh;
    platform::MachineOptions options = Options();
    options.drives = "C=" + fresh.path() + ";D=" + scratch_.PathOf("src");
    if (c.file_in_the_way) fresh.WriteFile("KORVANE", "a file");
    const InstallerRun run = RunInstaller(options, "D:\\", Keys({ToThePath(), c.keys}));
    EXPECT_EQ(run.exitCode, 0) << c.name;
    ASSERT_FALSE(run.pauses.empty()) << c.name;
    const InstallerScreen& refusal = run.pauses.back();
    const std::string path = c.shown;
    const int column = 10 + (60 - static_cast<int>(path.size())) / 2;
    EXPECT_EQ(TextFrom(refusal, 9, column, path.size()), path) << c.name << "\n" << Joined(refusal);
    EXPECT_EQ(TextFrom(refusal, 11, 23, 34), "Cannot be used.  Please try again.") << c.name;
    EXPECT_FALSE(run.tones.empty()) << c.name;
    if (!run.tones.empty()) {
      EXPECT_EQ(run.tones.back(), (std::pair<unsigned, unsigned>{800, 150}));
    }
    EXPECT_TRUE(Shows(run.last, "To install Korvane in the path listed below")) << c.name;
    EXPECT_FALSE(fresh.Exists("korvane/korvane.exe")) << c.name;
  }
}

// Installing from the directory that would be the target.
TEST_F(InstallationTest, TheSameDirectoryIsRefused) {
  for (const char* file : kDistribution) {
    scratch_.CopyIn(std::string(KORVANE_DIST_DIR) + "/" + file, std::string("c/KORVANE/") + file);
  }
  const InstallerRun run =
      RunInstaller(Options(), "C:\\KORVANE", Keys({ToThePath(), kEnter, kEsc}));
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.waits.size(), 5u);
  ExpectScreen(run.waits[4], Box(10, 5, 70, 17,
                                 {{7, 35, "C:\\KORVANE"},
                                  {8, 29, "is your current path."},
                                  {9, 16, "You cannot install to the path you install from."},
                                  {11, 15, "Hint: change to drive A or B before installing or "},
                                  {12, 32, "type a new path."},
                                  {14, 20, "Press any key to continue or Esc to exit"}},
                                 {13}));
  EXPECT_EQ(run.tones.back(), (std::pair<unsigned, unsigned>{400, 150}));
}

// Drive C: with too little room (just under 205000 bytes in the 512-byte
// clusters of the drive) and with enough.
TEST_F(InstallationTest, TheDiskSpaceCheck) {
  for (const uint32_t free_bytes : {204800u, 205312u}) {
    const InstallerRun run = RunInstaller(
        Options(), "D:\\", Keys({ToThePath(), kEnter, kEnter}), [free_bytes](platform::Dos& dos) {
          dos.Mount(2, std::make_unique<platform::MemoryDrive>(platform::FileStamp{}, free_bytes));
        });
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_GE(run.waits.size(), 5u) << free_bytes;
    if (free_bytes < 205000) {
      ExpectScreen(run.waits[4], Box(10, 5, 70, 17,
                                     {{9, 16, "Drive C: only has 204800 bytes of disk space."},
                                      {11, 16, "You need 205000 bytes to install Korvane."},
                                      {14, 20, "Press any key to continue or Esc to exit"}},
                                     {13}));
      ASSERT_FALSE(run.pauses.empty());
      EXPECT_TRUE(Shows(run.pauses.back(), "Cannot be used.  Please try again."));
    } else {
      EXPECT_TRUE(Shows(run.waits[4], "You chose to install Korvane in")) << Joined(run.waits[4]);
    }
  }
}

// Esc at a "Press any key to continue or Esc to exit" prompt, "3. Exit",
// and "3. Exit Program Finder" of a later installation: the screen is
// reset and the installer ends with exit code 0, having copied nothing.
TEST_F(InstallationTest, EveryWayOutEndsWithExitCodeZero) {
  scratch_.CopyIn(std::string(KORVANE_DIST_DIR) + "/KORVANE.EXE", "c/OLD/KORVANE.EXE");
  const struct {
    const char* name;
    std::vector<uint16_t> keys;
  } cases[] = {
      {"the registration screen", Keys({K('y'), K('y'), kEsc})},
      {"the confirmation", Keys({ToThePath(), kEnter, K('3')})},
      {"a later installation without Korvane", Keys({K('y'), K('n'), K('y'), kEnter, kEsc})},
      {"a later installation leaving the Program Finder",
       Keys(
           {K('y'), K('n'), K('y'), kEraseName, testing::TextKeys("OLD"), kEnter, kEnter, K('3')})},
  };
  for (const auto& c : cases) {
    const InstallerRun run = RunInstaller(Options(), "D:\\", c.keys);
    EXPECT_EQ(run.exitCode, 0) << c.name;
    for (int r = 0; r < 25; ++r) {
      EXPECT_EQ(run.last.rows[r], std::string(80, ' ')) << c.name << "\n" << Joined(run.last);
    }
    EXPECT_FALSE(scratch_.Exists("c/korvane")) << c.name;
    EXPECT_FALSE(scratch_.Exists("c/OLD/clip.set")) << c.name;
  }
}

// A later installation writes the programs found into the clipboard of the
// Korvane directory as one submenu; a path with a trailing backslash holds
// no KORVANE.EXE.
TEST_F(InstallationTest, LaterInstallationFillsTheClipboard) {
  scratch_.CopyIn(std::string(KORVANE_DIST_DIR) + "/KORVANE.EXE", "c/KORVANE/KORVANE.EXE");
  const InstallerRun refused =
      RunInstaller(Options(), "D:\\", Keys({K('y'), K('n'), K('y'), K('\\'), kEnter}));
  // The screen at the key after the path: the refusal.
  ASSERT_EQ(refused.waits.size(), 6u);
  ExpectScreen(refused.waits[5], Box(10, 5, 70, 17,
                                     {{9, 31, "KORVANE is not in"},
                                      {11, 34, "C:\\KORVANE\\"},
                                      {14, 20, "Press any key to continue or Esc to exit"}},
                                     {13}));

  const InstallerRun run =
      RunInstaller(Options(), "D:\\", Keys({K('y'), K('n'), K('y'), kEnter, kEnter, K('1')}));
  EXPECT_EQ(run.exitCode, 0);
  ExpectedSet expected;
  expected.Menu(false, 0).MoreProgramsItem(0).Menu(true, 4);
  expected.Program(true, 1, "Word Processor", "C:\\APPS\\WP,N,WP.EXE")
      .Program(true, 2, "Editor", "C:\\ED,N,ED.EXE")
      .Program(true, 3, "Editor", "C:\\ED\\SUB,N,ED.EXE")
      .Program(false, 4, "Spreadsheet", "C:\\,N,CALC.BAT");
  EXPECT_EQ(Bytes(ReadHost(scratch_, "c/KORVANE/clip.set")), expected.bytes());
  ExpectScreen(run.last, {"",
                          "",
                          Row({{18, "Korvane Installation successfully completed."}}),
                          "",
                          Row({{22, "The new submenu is in your Clipboard,"}}),
                          Row({{25, "so you can paste it to a menu."}}),
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          "",
                          ""});
}

// Without PRODUCT.LST the Program Finder shows the file's message for 4
// seconds and finds nothing: the shipped first menu set stays.
TEST_F(InstallationTest, AMissingProductList) {
  std::remove(scratch_.PathOf("src/PRODUCT.LST").c_str());
  const InstallerRun run = RunInstaller(
      Options(), "D:\\", Keys({ToThePath(), kEnter, K('1'), K('y'), kEnter, K('1'), K('n')}));
  EXPECT_EQ(run.exitCode, 0);
  bool reported = false;
  bool counted = false;
  for (const InstallerScreen& pause : run.pauses) {
    reported = reported || (pause.rows[1] == Row({{1, "Cannot find PRODUCT.LST."}}) &&
                            pause.rows[2] == Row({{1,
                                                   "Run Install from the path containing all "
                                                   "Korvane files."}}));
    counted = counted || Shows(pause, "0 program(s) found and placed in your Korvane menu.");
  }
  EXPECT_TRUE(reported);
  EXPECT_TRUE(counted);
  EXPECT_EQ(ReadHost(scratch_, "c/korvane/korvane.set"), ReadHost(scratch_, "src/KORVANE.SET"));
}

// C:\AUTOEXEC.BAT after a first installation: new, without a PATH line,
// with PATH lines, already holding the entries and the start lines.
TEST_F(InstallationTest, TheAutoexecUpdate) {
  const std::string long_line(300, 'X');
  const struct {
    const char* name;
    const char* before;  // null: no AUTOEXEC.BAT
    bool dos_directory;
    char start_lines;
    std::string after;
  } cases[] = {
      {"no file and no DOS directory", nullptr, false, 'y',
       "PATH=C:\\KORVANE;\r\nC:\r\ncd C:\\KORVANE;\r\nKORVANE\r\n"},
      {"no PATH line", "@ECHO OFF\r\nSET PATH=C:\\X\r\n", true, 'n',
       "PATH=C:\\KORVANE;C:\\DOS;\r\n@ECHO OFF\r\nSET PATH=C:\\X\r\n"},
      {"a PATH line", "PATH C:\\UTIL\r\nECHO hi\r\n", true, 'y',
       "PATH=C:\\KORVANE;C:\\DOS;C:\\UTIL\r\nECHO hi\r\nC:\r\ncd C:\\KORVANE;\r\nKORVANE\r\n"},
      {"the entries and the start lines there already", "path=d:\\korvane;c:\\dos\r\nKORVANE\r\n",
       true, 'y', "path=d:\\korvane;c:\\dos\r\nKORVANE\r\n"},
      {"start lines that other lines follow", "KORVANE\r\nECHO done\r\n", false, 'y',
       "PATH=C:\\KORVANE;\r\nKORVANE\r\nECHO done\r\nC:\r\ncd C:\\KORVANE;\r\nKORVANE\r\n"},
      {"the DOS entry inside the line", "Path=C:\\DOS;C:\\UTIL\r\n", true, 'n',
       "PATH=C:\\KORVANE;C:\\DOS;C:\\UTIL\r\n"},
      {"two PATH lines and a long line", nullptr, true, 'n', ""},
  };
  for (const auto& c : cases) {
    ScratchDirectory fresh;
    fresh.WriteFile("DOS/MODE.COM", "mode");
    if (!c.dos_directory) std::remove(fresh.PathOf("DOS/MODE.COM").c_str());
    std::string before = c.before != nullptr ? c.before : "";
    std::string after = c.after;
    if (std::string(c.name) == "two PATH lines and a long line") {
      before = "PATH=C:\\A\r\nPATH C:\\B\r\n" + long_line + "\r\n";
      after = "PATH=C:\\KORVANE;C:\\DOS;C:\\A\r\nPATH=C:\\KORVANE;C:\\DOS;C:\\B\r\n" +
              long_line.substr(0, 255) + "\r\n";
    }
    if (!before.empty()) fresh.WriteFile("AUTOEXEC.BAT", before);
    platform::MachineOptions options = Options();
    options.drives = "C=" + fresh.path() + ";D=" + scratch_.PathOf("src");
    const InstallerRun run = RunInstaller(
        options, "D:\\", Keys({ToThePath(), kEnter, K('1'), K('n'), K(c.start_lines)}));
    EXPECT_EQ(run.exitCode, 0) << c.name;
    EXPECT_EQ(ReadHost(fresh, fresh.Exists("AUTOEXEC.BAT") ? "AUTOEXEC.BAT" : "autoexec.bat"),
              after)
        << c.name;
    if (!before.empty()) {
      std::string old = before;
      if (before.size() > 300)
        old = "PATH=C:\\A\r\nPATH C:\\B\r\n" + long_line.substr(0, 255) + "\r\n";
      EXPECT_EQ(ReadHost(fresh, "autoexec.old"), old) << c.name;
    }
  }
}

// What INSTALL put on the disk starts: the copied loader runs from its host
// copy (whose name the copy made lower case), finds the copied shell by its
// DOS name, and the shell shows the menu set the Program Finder built.
TEST_F(InstallationTest, TheInstalledKorvaneStartsOnTheGeneratedMenus) {
  const InstallerRun run = RunInstaller(
      Options(), "D:\\", Keys({ToThePath(), kEnter, K('1'), K('y'), kEnter, K('1'), K('n')}));
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_TRUE(scratch_.Exists("c/korvane/korvane.exe"));
  scratch_.WriteFile("keys", "");
  testing::HostRun korvane;
  korvane.program = scratch_.PathOf("c/korvane/korvane.exe");
  korvane.directory = scratch_.PathOf("c/korvane");
  korvane.environment = {
      {"KORVANE_DRIVES", Options().drives},           {"KORVANE_FRONTEND", "headless"},
      {"KORVANE_KEYS", scratch_.PathOf("keys")},      {"KORVANE_KEYS_FD", std::nullopt},
      {"KORVANE_SCREEN", scratch_.PathOf("screens")}, {"COMSPEC", std::nullopt}};
  const testing::HostRunResult result = testing::RunHostProgram(korvane);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  const std::string screens = ReadHost(scratch_, "screens");
  for (const char* item : {"1. Word Processor", "2. Editor", "3. Editor", "4. Spreadsheet"}) {
    EXPECT_NE(screens.find(item), std::string::npos) << item << "\n" << screens;
  }
}

// The path field's keys, seen in the path that the next screen shows: the
// confirmation for a path that can be used, the refusal for one that cannot.
TEST_F(InstallationTest, ThePathField) {
  const std::vector<uint16_t> home = {kHomeKey};
  const std::vector<uint16_t> end = {testing::kEndKey};
  const std::vector<uint16_t> del = {testing::kDelKey};
  const std::vector<uint16_t> right = {testing::kRightKey};
  const std::vector<uint16_t> seven_left(7, testing::kLeftKey);
  const struct {
    const char* name;
    std::vector<uint16_t> keys;
    const char* path;
    bool usable;
  } cases[] = {
      {"a drive letter typed over position 1", Keys({home, K('d')}), "D:\\KORVANE", true},
      {"Backspace after the drive letter blanks it", Keys({home, K('D'), {kBackspaceKey}}),
       " :\\KORVANE", false},
      {"Left from position 4 to 1, Del at 4", Keys({seven_left, del}), "C:\\ORVANE", true},
      {"Del at position 1 takes position 4's character", Keys({home, del}), "K:\\ORVANE", false},
      {"End after the last character", Keys({home, end, K('S')}), "C:\\KORVANES", true},
      {"Right from position 1 to 4", Keys({home, right, K('X')}), "C:\\XORVANE", true},
      {"characters that are never typed", Keys({testing::TextKeys(":*+,/;<=>?[]|\""), kEsc}),
       "C:\\KORVANE", true},
      {"at most 39 characters", Keys({kEraseName, testing::TextKeys(std::string(40, 'A'))}),
       "C:\\AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", false},
  };
  for (const auto& c : cases) {
    const InstallerRun run = RunInstaller(Options(), "D:\\", Keys({ToThePath(), c.keys, kEnter}));
    const std::string path = c.path;
    const int column = 10 + (60 - static_cast<int>(path.size())) / 2;
    if (c.usable) {
      ASSERT_FALSE(run.waits.empty()) << c.name;
      const InstallerScreen& confirmation = run.waits.back();
      EXPECT_EQ(TextFrom(confirmation, 8, column, path.size()), path) << c.name << "\n"
                                                                      << Joined(confirmation);
    } else {
      ASSERT_FALSE(run.pauses.empty()) << c.name;
      EXPECT_EQ(TextFrom(run.pauses.back(), 9, column, path.size()), path)
          << c.name << "\n"
          << Joined(run.pauses.back());
    }
  }
}

// The drive field with drives C:, D: and E:: letters that are no hard
// drives, an empty field, and letters typed in an order of their own.
TEST_F(InstallationTest, TheDriveField) {
  scratch_.MakeDirectory("e");
  platform::MachineOptions options = Options();
  options.drives += ";E=" + scratch_.PathOf("e");
  const std::vector<uint16_t> erase(3, kBackspaceKey);
  const std::vector<uint16_t> to_drives = Keys({ToThePath(), kEnter, K('1'), K('y')});
  const struct {
    const char* name;
    std::vector<uint16_t> keys;
    const char* shown;  // the refused characters, or null when the drives are taken
  } cases[] = {
      {"a diskette drive", Keys({erase, K('a')}), "A     "},
      {"nothing", erase, "' '"},
      {"d, c, d", Keys({erase, testing::TextKeys("dcd")}), nullptr},
  };
  for (const auto& c : cases) {
    const InstallerRun run = RunInstaller(options, "D:\\", Keys({to_drives, c.keys, kEnter}));
    if (c.shown != nullptr) {
      ASSERT_FALSE(run.pauses.empty()) << c.name;
      const InstallerScreen& refusal = run.pauses.back();
      EXPECT_EQ(TextFrom(refusal, 8, 20, std::string(c.shown).size()), c.shown) << c.name << "\n"
                                                                                << Joined(refusal);
      EXPECT_EQ(TextFrom(refusal, 10, 20, 39), "This specification includes one or more");
      EXPECT_EQ(TextFrom(refusal, 11, 25, 30), "floppy or non-existent drives.");
      EXPECT_TRUE(Shows(run.waits.back(), "Your available hard drives are")) << c.name;
    } else {
      const InstallerScreen& selection = run.waits.back();
      EXPECT_EQ(TextFrom(selection, 9, 27, 2), "D:") << Joined(selection);
      EXPECT_EQ(TextFrom(selection, 10, 27, 2), "C:") << Joined(selection);
      EXPECT_EQ(TextFrom(selection, 11, 27, 2), "  ") << Joined(selection);
    }
  }
}

// More programs than the Program Finder has memory for: the programs found
// until then become the first menu set, and the installer says so. More
// directories side by side than it can hold on its walk end the installer.
TEST_F(InstallationTest, MemoryRunsOutDuringTheSearch) {
  // 200 products, each found in three directories: 600 found programs.
  std::string products;
  for (int i = 0; i < 200; ++i) {
    const std::string program = "P" + std::to_string(i) + ".EXE";
    products += program + "," + program + ",Program " + std::to_string(i) + ",N\r\n";
    for (const char* directory : {"A", "B", "C"}) {
      scratch_.WriteFile(std::string("c/MANY/") + directory + "/" + program, "p");
    }
  }
  scratch_.WriteFile("src/PRODUCT.LST", products);
  // A machine of 100 KB, which leaves the installer's records some 50 KB.
  platform::MachineOptions options = Options();
  options.memory_kb = 100;
  const std::vector<uint16_t> keys =
      Keys({ToThePath(), kEnter, K('1'), K('y'), kEnter, K('1'), kEnter, K('n')});
  const InstallerRun run = RunInstaller(options, "D:\\", keys);
  EXPECT_EQ(run.exitCode, 0);
  bool reported = false;
  for (const InstallerScreen& wait : run.waits) {
    reported =
        reported ||
        (Shows(wait, "Not enough memory to complete Installation.") &&
         Shows(wait, "All programs found, while memory lasted, have been placed in a menu.") &&
         Shows(wait, "Press any key to continue"));
  }
  EXPECT_TRUE(reported) << Joined(run.last);
  const std::string set = ReadHost(scratch_, "c/korvane/korvane.set");
  ASSERT_GT(set.size(), 59u);
  EXPECT_EQ(set.substr(33, 25), "It is a far better thing.");
  EXPECT_NE(set.find("C:\\MANY\\"), std::string::npos);
  EXPECT_TRUE(Shows(run.last, "Korvane Installation is complete.")) << Joined(run.last);

  for (int i = 0; i < 700; ++i) scratch_.MakeDirectory("c/WIDE/D" + std::to_string(i));
  scratch_.WriteFile("src/PRODUCT.LST", "WP.EXE,WP.HLP,Word Processor,Y\r\n");
  const InstallerRun wide = RunInstaller(options, "D:\\", keys);
  EXPECT_EQ(wide.exitCode, 0);
  EXPECT_EQ(wide.last.rows[2], Row({{24, "Not enough memory to run Install."}}));
  EXPECT_EQ(wide.last.rows[3],
            Row({{5, "Turn off memory resident programs or try Installing fewer hard drives."}}));
}

// The room the update needs on drive C: more than twice the old file and
// 2000 bytes (Korvane itself goes to D: here).
TEST_F(InstallationTest, TheAutoexecUpdateNeedsRoomOnDriveC) {
  const std::string old_file = std::string(1046, 'x') + "\r\n";  // 1048 bytes
  for (const uint32_t free_bytes : {4096u, 4608u}) {
    const InstallerRun run = RunInstaller(
        Options(), "D:\\", Keys({ToThePath(), {kHomeKey}, K('D'), kEnter, K('1'), K('n'), K('n')}),
        [&old_file, free_bytes](platform::Dos& dos) {
          auto drive = std::make_unique<platform::MemoryDrive>(platform::FileStamp{}, free_bytes);
          drive->AddFile("AUTOEXEC.BAT", old_file);
          dos.Mount(2, std::move(drive));
        });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(scratch_.Exists("src/korvane/korvane.exe")) << free_bytes;
    if (free_bytes == 4096) {
      EXPECT_TRUE(Shows(run.last, "To start Korvane, type 'Korvane'.")) << Joined(run.last);
      EXPECT_FALSE(Shows(run.last, "added to your path")) << Joined(run.last);
    } else {
      EXPECT_TRUE(Shows(run.last, "The Korvane directory has been added to your path."))
          << Joined(run.last);
    }
  }
}

// The INSTALL program itself, headless with a key script: the steps reach it
// where it waits for a key, a `sleep` passes a 4-second message, and the
// first menu set is the one the in-process run builds.
TEST_F(InstallationTest, TheProgramRunsHeadlessFromAKeyScript) {
  scratch_.CopyIn(std::string(KORVANE_DIST_DIR) + "/INSTALL", "src/INSTALL");
  scratch_.WriteFile("keys",
                     "screen\ntext y\ntext y\nEnter\nEnter\ntext 1\ntext y\nEnter\ntext 1\n"
                     "screen\nsleep 4000\nscreen\ntext y\n");
  scratch_.MakeDirectory("c/BIN");
  testing::HostRun install;
  install.program = scratch_.PathOf("src/INSTALL");
  install.directory = scratch_.PathOf("src");
  // A PATH inside drive C:, so that no drive over the host root is added.
  install.environment = {
      {"KORVANE_DRIVES", Options().drives},           {"KORVANE_FRONTEND", "headless"},
      {"KORVANE_KEYS", scratch_.PathOf("keys")},      {"KORVANE_KEYS_FD", std::nullopt},
      {"KORVANE_SCREEN", scratch_.PathOf("screens")}, {"PATH", scratch_.PathOf("c/BIN")}};
  const testing::HostRunResult result = testing::RunHostProgram(install);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  const std::string screens = ReadHost(scratch_, "screens");
  for (const char* text : {"Do you have a color monitor (Y/N) ?",
                           "4 program(s) found and placed in your Korvane menu.",
                           "turn on your computer(Y/N)?", "Korvane Installation is complete."}) {
    EXPECT_NE(screens.find(text), std::string::npos) << text << "\n" << screens;
  }
  ExpectedSet expected;
  expected.Menu(false, 4)
      .Program(true, 1, "Word Processor", "C:\\APPS\\WP,N,WP.EXE")
      .Program(true, 2, "Editor", "C:\\ED,N,ED.EXE")
      .Program(true, 3, "Editor", "C:\\ED\\SUB,N,ED.EXE")
      .Program(false, 4, "Spreadsheet", "C:\\,N,CALC.BAT");
  EXPECT_EQ(Bytes(ReadHost(scratch_, "c/korvane/korvane.set")), expected.bytes());
  EXPECT_EQ(ReadHost(scratch_, "c/autoexec.bat"),
            "PATH=C:\\KORVANE;C:\\DOS;\r\nC:\r\ncd C:\\KORVANE;\r\nKORVANE\r\n");
}

}  // namespace
}  // namespace korvane
