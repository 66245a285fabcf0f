// The menu set files that the Program Finder writes, byte for byte against
// files built by hand from the record layouts, and as the shell reads them.

#include "install/generated_menus.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "install/installer_heap.h"
#include "shell/menus/menu_set_reader.h"
#include "tests/install/expected_menu_set.h"
#include "tests/support/host_program.h"
#include "tests/support/menu_set_fixture.h"

namespace korvane {
namespace {

using install::AddFoundProgram;
using install::FinderRun;
using install::FoundMenuFile;
using install::ProductRecord;
using testing::ExpectedSet;

// Programs named "P01", "P02", ... found in C:\Pnn\, in that order.
class GeneratedMenusTest : public testing::MenuSetTest {
 protected:
  GeneratedMenusTest() {
    dir_.MakeDirectory("out");
    install::CreateInstallerHeap();
  }

  // A product of its own for each program, so that titles may differ.
  ProductRecord& Product(const std::string& title, const std::string& program,
                         const std::string& start = "") {
    products_.emplace_back();
    ProductRecord& product = products_.back();
    product.title.Assign(title);
    product.programFile.Assign(program);
    product.startFile.Assign(start);
    return product;
  }

  FinderRun Numbered(int count) {
    FinderRun run;
    for (int i = 1; i <= count; ++i) {
      const std::string name = std::string(i < 10 ? "P0" : "P") + std::to_string(i);
      EXPECT_TRUE(AddFoundProgram(run.found, "C:\\" + name + "\\", &Product(name, name + ".EXE")));
    }
    return run;
  }

  std::vector<uint8_t> Write(FoundMenuFile file, FinderRun& run) {
    install::WriteFoundMenus(file, "C:\\OUT", run);
    return ReadSet(file == FoundMenuFile::kFirstMenuSet ? "out/korvane.set" : "out/clip.set");
  }

  // A deque, so that the found programs' products stay where they are.
  std::deque<ProductRecord> products_;
};

std::string NumberedCommand(int i) {
  const std::string name = std::string(i < 10 ? "P0" : "P") + std::to_string(i);
  return "C:\\" + name + ",N," + name + ".EXE";
}
std::string NumberedTitle(int i) {
  return std::string(i < 10 ? "P0" : "P") + std::to_string(i);
}

TEST_F(GeneratedMenusTest, OneProgramIsOneItemInBothFiles) {
  ExpectedSet expected;
  expected.Menu(false, 1).Program(false, 1, "P01", NumberedCommand(1));
  FinderRun first = Numbered(1);
  EXPECT_EQ(Write(FoundMenuFile::kFirstMenuSet, first), expected.bytes());
  FinderRun clip = Numbered(1);
  EXPECT_EQ(Write(FoundMenuFile::kClipboard, clip), expected.bytes());
}

TEST_F(GeneratedMenusTest, ElevenProgramsGiveNineAndMorePrograms) {
  ExpectedSet expected;
  expected.Menu(false, 10);
  for (int i = 1; i <= 9; ++i)
    expected.Program(true, static_cast<uint16_t>(i), NumberedTitle(i), NumberedCommand(i));
  expected.MoreProgramsItem(10).Menu(true, 2);
  expected.Program(true, 1, NumberedTitle(10), NumberedCommand(10));
  expected.Program(false, 2, NumberedTitle(11), NumberedCommand(11));
  FinderRun run = Numbered(11);
  EXPECT_EQ(Write(FoundMenuFile::kFirstMenuSet, run), expected.bytes());
}

TEST_F(GeneratedMenusTest, TheClipboardHoldsOneSubmenuOfEveryProgram) {
  ExpectedSet expected;
  expected.Menu(false, 0).MoreProgramsItem(0).Menu(true, 3);
  expected.Program(true, 1, NumberedTitle(1), NumberedCommand(1));
  expected.Program(true, 2, NumberedTitle(2), NumberedCommand(2));
  expected.Program(false, 3, NumberedTitle(3), NumberedCommand(3));
  FinderRun run = Numbered(3);
  EXPECT_EQ(Write(FoundMenuFile::kClipboard, run), expected.bytes());
}

// A program found at a drive's root keeps the root's backslash; a start file
// is started instead of the program file; a 40-character title is written
// whole and a command is cut at 80 characters.
TEST_F(GeneratedMenusTest, CommandsAndTitles) {
  const std::string long_directory = "C:\\" + std::string(8, 'D') + "\\" + std::string(8, 'E') +
                                     "\\" + std::string(8, 'F') + "\\" + std::string(8, 'G') +
                                     "\\" + std::string(8, 'H') + "\\" + std::string(8, 'I') +
                                     "\\" + std::string(8, 'J') + "\\";
  const std::string forty(40, 'T');
  FinderRun run;
  ASSERT_TRUE(AddFoundProgram(run.found, "C:\\", &Product("A root", "R.EXE", "R.BAT")));
  ASSERT_TRUE(AddFoundProgram(run.found, "C:\\WP\\", &Product("B word", "WP.EXE")));
  ASSERT_TRUE(AddFoundProgram(run.found, long_directory, &Product(forty, "LONGNAME.EXE")));
  const std::string long_command =
      (long_directory.substr(0, long_directory.size() - 1) + ",N,LONGNAME.EXE").substr(0, 80);
  ExpectedSet expected;
  expected.Menu(false, 3)
      .Program(true, 1, "A root", "C:\\,N,R.BAT")
      .Program(true, 2, "B word", "C:\\WP,N,WP.EXE")
      .Program(false, 3, forty, long_command);
  EXPECT_EQ(Write(FoundMenuFile::kFirstMenuSet, run), expected.bytes());
}

// Every set the installer writes reads in the shell, with its menus as the
// distribution over menus of at most ten entries says.
TEST_F(GeneratedMenusTest, TheShellReadsEveryDistribution) {
  const struct {
    int programs;
    int menus;
  } cases[] = {{1, 1}, {9, 1}, {10, 1}, {11, 2}, {19, 2}, {20, 3}, {28, 3}, {29, 4}};
  for (const auto& c : cases) {
    for (FoundMenuFile file : {FoundMenuFile::kFirstMenuSet, FoundMenuFile::kClipboard}) {
      products_.clear();
      FinderRun run = Numbered(c.programs);
      const std::vector<uint8_t> bytes = Write(file, run);
      const std::string path = WriteSet("read.set", bytes);
      MenuSetFile* header = NewMenuSetFile(path.c_str());
      const MenuSetLoad load = LoadMenuSet(header, path.c_str(), 0, MenuSetKind::kMenuSet);
      ASSERT_NE(load.header, nullptr) << c.programs;
      testing::ExpectLoadedInvariants(*header);
      const std::string tree = testing::Describe(*header);
      int menus = 0;
      int programs = 0;
      for (size_t at = 0; (at = tree.find("menu ", at)) != std::string::npos; ++at) ++menus;
      for (size_t at = 0; (at = tree.find("type 1", at)) != std::string::npos; ++at) ++programs;
      // The clipboard's root menu holds the one submenu item.
      const int expected_menus =
          file == FoundMenuFile::kClipboard && c.programs > 1 ? c.menus + 1 : c.menus;
      EXPECT_EQ(menus, expected_menus) << c.programs << "\n" << tree;
      EXPECT_EQ(programs, c.programs) << tree;
      if (c.programs == 11 && file == FoundMenuFile::kFirstMenuSet) {
        EXPECT_NE(tree.find("item 10 \"More Programs\" type 2"), std::string::npos) << tree;
        EXPECT_NE(tree.find("item 1 \"P10\" type 1 kind 0 data \"C:\\P10,N,P10.EXE\""),
                  std::string::npos)
            << tree;
      }
      FreeMenuSet(header);
    }
  }
}

// The menu set tool reads every set the installer writes: its description
// compiles back to the very bytes.
TEST_F(GeneratedMenusTest, TheMenuSetToolDescribesEverySetWritten) {
  for (const int programs : {1, 10, 11, 29}) {
    for (FoundMenuFile file : {FoundMenuFile::kFirstMenuSet, FoundMenuFile::kClipboard}) {
      SCOPED_TRACE(programs);
      products_.clear();
      FinderRun run = Numbered(programs);
      const std::vector<uint8_t> bytes = Write(file, run);
      (void)WriteSet("found.set", bytes);
      testing::HostRun tool;
      tool.program = std::string(KORVANE_DIST_DIR) + "/korvane-menuset";
      tool.arguments = {"decompile", dir_.PathOf("found.set"), dir_.PathOf("found.txt")};
      const testing::HostRunResult described = testing::RunHostProgram(tool);
      ASSERT_EQ(described.exit_code, 0) << described.output;
      EXPECT_EQ(dir_.ReadFile("found.txt").rfind("set-state spares unlinked\n", 0), 0u)
          << dir_.ReadFile("found.txt");
      tool.arguments = {"compile", dir_.PathOf("found.txt"), dir_.PathOf("again.set")};
      ASSERT_EQ(testing::RunHostProgram(tool).exit_code, 0);
      EXPECT_EQ(ReadSet("again.set"), bytes);
    }
  }
}

}  // namespace
}  // namespace korvane
