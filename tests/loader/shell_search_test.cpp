/*
 * Looks for the shell image over scratch directories that serve as drives, in two ways: beside a
 * loader whose path is known, and by the DOS 2 search, which must find the loader first. That
 * search tries the current directory, then the PATH directories in order, then the drives from the
 * highest letter down. The first place that holds the loader decides the result, even when the
 * image is missing there. Tests place files and change directories before the call, which writes
 * the path it finds into the fixture's buffer.
 */
#include "loader/shell_search.h"

#include <gtest/gtest.h>

#include <string>

#include "loader/loader_handlers.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace korvane {
namespace {

// Drive A: with its door open, C:, D: and E: over scratch directories; the
// current drive is the empty E: and every current directory is the root
// until a case changes them.
class ShellSearchTest : public ::testing::Test {
 public:
  // The loader's critical error handler has to be in place before a search touches the open drive
  // A:, or DOS would prompt on the console.
  ShellSearchTest() : machine_(Options()) { InstallLoaderHandlers(machine_.dos()); }
  // Runs before the members are destroyed, so machine_ still exists when its vectors are put back.
  ~ShellSearchTest() override { RestoreLoaderHandlers(machine_.dos()); }

  // Called while machine_ is being constructed, so it may use only members declared before
  // machine_.
  platform::MachineOptions Options() {
    platform::MachineOptions options;
    options.drives = "A=;C=" + c_.path() + ";D=" + d_.path() + ";E=" + e_.path();
    options.host_directory = e_.path();
    options.program_directory = e_.path();
    return options;
  }
  // Puts the loader and, if asked, the shell image into `dir`/`folder`.
  static void Install(const testing::ScratchDirectory& dir, const std::string& folder,
                      bool with_shell) {
    const std::string prefix = folder.empty() ? "" : folder + "/";
    dir.WriteFile(prefix + "KORVANE.EXE", "loader");
    if (with_shell) dir.WriteFile(prefix + "KORVANE.OVL", "shell");
  }
  // A failed ASSERT leaves only this helper; the test that called it goes on, with the failure
  // recorded.
  void ChangeDirectory(const char* path) { ASSERT_TRUE(machine_.dos().ChangeDirectory(path).ok()); }
  // Drives count from 0 for A:, so 2 is C:. The result is checked by reading the current drive
  // back.
  void SelectDrive(uint8_t drive) {
    (void)machine_.dos().SelectDrive(drive);
    ASSERT_EQ(machine_.dos().GetCurrentDrive(), drive);
  }

  // The three directories must stay declared before machine_, whose options take their paths.
  testing::ScratchDirectory c_;
  testing::ScratchDirectory d_;
  testing::ScratchDirectory e_;
  testing::TestMachine machine_;
  char shell_path_[80] = {};
};

TEST_F(ShellSearchTest, BesideTheLoaderByItsOwnPath) {
  Install(c_, "KOR", true);
  Install(d_, "TOOLS", true);
  c_.MakeDirectory("EMPTY");
  // Sets D:'s own current directory without selecting D:. DOS keeps one for each drive, which is
  // what "D:KORVANE.EXE" below depends on.
  ChangeDirectory("D:\\TOOLS");
  ChangeDirectory("C:\\KOR");
  SelectDrive(2);
  // The result is a full path with a capital drive letter, the directory as written and the file
  // name replaced: c:\kor\korvane.exe gives C:\kor\KORVANE.OVL.
  const struct {
    const char* loader_path;
    const char* shell_path;
  } cases[] = {
      {"C:\\KOR\\KORVANE.EXE", "C:\\KOR\\KORVANE.OVL"},
      {"c:\\kor\\korvane.exe", "C:\\kor\\KORVANE.OVL"},
      {"KORVANE.EXE", "C:\\KOR\\KORVANE.OVL"},         // current drive and directory
      {"\\KOR\\KORVANE.EXE", "C:\\KOR\\KORVANE.OVL"},  // current drive only
      {"D:KORVANE.EXE", "D:\\TOOLS\\KORVANE.OVL"},     // that drive's current directory
      {"D:\\TOOLS\\KORVANE.EXE", "D:\\TOOLS\\KORVANE.OVL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loader_path);
    // Emptied so that a case cannot pass on the path left by the one before.
    shell_path_[0] = 0;
    EXPECT_EQ(PlaceShellBesideLoader(machine_.dos(), c.loader_path, shell_path_),
              ShellSearchResult::kFound);
    EXPECT_STREQ(shell_path_, c.shell_path);
  }
}

TEST_F(ShellSearchTest, LoaderPathWithoutTheImageBesideIt) {
  Install(c_, "", false);
  // An image elsewhere on the same drive must not be picked up: this function looks only beside
  // the given loader.
  Install(c_, "KOR", true);
  EXPECT_EQ(PlaceShellBesideLoader(machine_.dos(), "C:\\KORVANE.EXE", shell_path_),
            ShellSearchResult::kNotBeside);
  // A path longer than the shell path buffer cannot name the image.
  const std::string deep = "C:\\" + std::string(70, 'K') + "\\KORVANE.EXE";
  // The path has 3 + 70 + 12 = 85 characters, more than the 80-byte buffer holds even without its
  // NUL.
  EXPECT_EQ(PlaceShellBesideLoader(machine_.dos(), deep.c_str(), shell_path_),
            ShellSearchResult::kNotBeside);
}

// The DOS 2 search, one case per machine.
struct SearchCase {
  const char* name;
  // A plain function pointer, so the lambdas below capture nothing and reach the fixture through
  // the parameter. That is why the fixture's members are public.
  void (*setup)(ShellSearchTest& t);
  // Null stands for an environment without PATH.
  const char* path_variable;
  uint8_t motor_status;
  ShellSearchResult result;
  const char* shell_path;
};

class Dos2SearchTest : public ShellSearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Dos2SearchTest, FindsTheFirstPlaceThatHoldsTheLoader) {
  const SearchCase& c = GetParam();
  c.setup(*this);
  EXPECT_EQ(SearchForShell(machine_.dos(), c.motor_status, c.path_variable, shell_path_), c.result);
  if (c.result == ShellSearchResult::kFound) {
    EXPECT_STREQ(shell_path_, c.shell_path);
  }
  EXPECT_EQ(machine_.console().output, "");  // no DOS prompt for drive A:
}

// The case names become part of the test names, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Places, Dos2SearchTest,
    ::testing::Values(
        SearchCase{"CurrentDirectory",
                   [](ShellSearchTest& fixture) {
                     fixture.Install(fixture.e_, "KOR", true);
                     fixture.ChangeDirectory("E:\\KOR");
                   },
                   nullptr, 0, ShellSearchResult::kFound, "E:\\KOR\\KORVANE.OVL"},
        SearchCase{"CurrentRootDirectory",
                   [](ShellSearchTest& fixture) { fixture.Install(fixture.e_, "", true); }, "C:\\",
                   0, ShellSearchResult::kFound, "E:\\KORVANE.OVL"},
        SearchCase{"CurrentDirectoryWithoutTheImage",
                   [](ShellSearchTest& fixture) {
                     fixture.Install(fixture.e_, "", false);
                     fixture.Install(fixture.c_, "", true);
                   },
                   "C:\\", 0, ShellSearchResult::kNotBeside, nullptr},
        SearchCase{"PathDirectoryAsWritten",
                   [](ShellSearchTest& fixture) { fixture.Install(fixture.e_, "BIN", true); },
                   "C:\\NONE;BIN", 0, ShellSearchResult::kFound, "BIN\\KORVANE.OVL"},
        SearchCase{"PathDirectoryEndingInABackslash",
                   [](ShellSearchTest& fixture) { fixture.Install(fixture.d_, "BIN", true); },
                   ";D:\\BIN\\", 0, ShellSearchResult::kFound, "D:\\BIN\\KORVANE.OVL"},
        SearchCase{"FirstPathDirectoryHoldsOnlyTheLoader",
                   [](ShellSearchTest& fixture) {
                     // ONE comes first in PATH and holds the loader, so TWO is not used although
                     // it is complete.
                     fixture.Install(fixture.c_, "ONE", false);
                     fixture.Install(fixture.c_, "TWO", true);
                   },
                   "C:\\ONE;C:\\TWO", 0, ShellSearchResult::kNotBeside, nullptr},
        SearchCase{"NotReadyDisketteIsSkippedForADriveInItsCurrentDirectory",
                   [](ShellSearchTest& fixture) {
                     // With no PATH and nothing on E:, the drives are searched. C: is looked at in
                     // its current directory, as its root holds no loader.
                     fixture.Install(fixture.c_, "TOOLS", true);
                     fixture.ChangeDirectory("C:\\TOOLS");
                   },
                   nullptr, 0x01, ShellSearchResult::kFound, "C:\\TOOLS\\KORVANE.OVL"},
        SearchCase{"HighestDriveFirst",
                   [](ShellSearchTest& fixture) {
                     // Both roots are complete, and D: wins because it is reached before C:.
                     fixture.Install(fixture.c_, "", true);
                     fixture.Install(fixture.d_, "", true);
                   },
                   nullptr, 0, ShellSearchResult::kFound, "D:\\KORVANE.OVL"},
        SearchCase{"DriveWithOnlyTheLoaderStopsTheSearch",
                   [](ShellSearchTest& fixture) {
                     // D: comes before C:, and its loader without an image settles the result
                     // despite the complete pair on C:.
                     fixture.Install(fixture.d_, "", false);
                     fixture.Install(fixture.c_, "", true);
                   },
                   nullptr, 0, ShellSearchResult::kNotBeside, nullptr},
        SearchCase{"Nowhere", [](ShellSearchTest&) {}, "C:\\NONE;D:\\", 0x0F,
                   ShellSearchResult::kNotFound, nullptr}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace korvane
