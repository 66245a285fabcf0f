// The menu set compiler: descriptions with their faults, and sets that the
// shell's own reader reads back as described (the shipped ones too).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/menu_set_readback.h"
#include "tests/support/scratch_directory.h"
#include "tools/menuset/menu_set_output.h"

namespace korvane {
namespace {

using testing::ReadSetBack;
using testing::ScratchDirectory;

TEST(MenuSetCompilerTest, ASetReadsBackAsDescribed) {
  ScratchDirectory dir;
  // The comment, the empty line, the deep indentation and the carriage return after the last "end"
  // must leave no trace in the set. Item names may hold blanks, since " = " ends them.
  const std::string description =
      "# comment\n"
      "program Edit = C:\\WP,N,WP.EXE /X\n"
      "\n"
      "submenu Tools\n"
      "    program Disk space = ,Y,df -h\n"
      "    submenu Deeper\n"
      "      link Other set = OTHER.SET\n"
      "    end\n"
      "end\n"
      "list Both\n"
      "  command cd C:\\DOCS\n"
      "  program List = ,Y,ls\n"
      "end\r\n";
  std::vector<std::string> errors;
  ASSERT_TRUE(WriteMenuSetFile(dir.path(), "TEST.SET", description, "test", errors))
      << errors.front();
  // The listing has no "end" lines and shows nesting by indentation alone. "list Both" at the left
  // margin therefore proves that the first "end" closed Deeper and the second closed Tools.
  EXPECT_EQ(ReadSetBack(dir.path(), "TEST.SET"),
            "program Edit = C:\\WP,N,WP.EXE /X\n"
            "submenu Tools\n"
            "  program Disk space = ,Y,df -h\n"
            "  submenu Deeper\n"
            "    link Other set = OTHER.SET\n"
            "list Both\n"
            "  command cd C:\\DOCS\n"
            "  program List = ,Y,ls\n");
}

TEST(MenuSetCompilerTest, FaultsNameTheirLine) {
  struct Case {
    const char* description;
    const char* fault;
  };
  // A block left open is reported at the line that opened it, not where the text runs out. In the
  // last case one blank ends the kind and the next belongs to " = ", which leaves the name empty.
  const Case cases[] = {
      {"program Edit\n", "test:1: \"program\" needs \" = \" and its data"},
      {"program Edit = WP.EXE\n", "test:1: a program needs DIRECTORY,PAUSE,COMMAND"},
      {"\nend\n", "test:2: \"end\" without a submenu or list"},
      {"submenu Open\n  program A = ,N,a\n", "test:1: no \"end\" for this submenu or list"},
      {"menu Odd\n", "test:1: unknown kind \"menu\""},
      // A binary file given by mistake: its bytes reach the terminal as
      // escapes, never as control characters.
      {"\x1b[2J\x07 Odd\n", "test:1: unknown kind \"\\x1B[2J\\x07\""},
      {"program  = ,N,a\n", "test:1: an item needs a name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Each case gets its own directory, so no file from another case can affect the check for a
    // leftover set.
    ScratchDirectory dir;
    std::vector<std::string> errors;
    EXPECT_FALSE(WriteMenuSetFile(dir.path(), "TEST.SET", c.description, "test", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.fault);
    // A rejected description must not leave a set file behind, not even a partial one.
    EXPECT_FALSE(dir.Exists("test.set"));
  }
}

// These checks look for fragments instead of whole listings, so the shipped sets can gain or lose
// items as long as the kinds named here stay present.
TEST(MenuSetCompilerTest, TheShippedSetsAreReadable) {
  const std::string first = ReadSetBack(KORVANE_DIST_DIR, "KORVANE.SET");
  EXPECT_NE(first.find("submenu "), std::string::npos) << first;
  // The middle field of a program's data is its pause setting, so this asks for at least one
  // program with Y there.
  EXPECT_NE(first.find(",Y,"), std::string::npos) << first;
  // The first set of every installation names no directory of the demo's.
  EXPECT_EQ(first.find("DOCS"), std::string::npos) << first;
  // The demo set must hold a list and name C:\DOCS, the very directory that the first set has to
  // avoid.
  const std::string demo = ReadSetBack(KORVANE_DIST_DIR, "demo/DEMO.SET");
  EXPECT_NE(demo.find("list "), std::string::npos) << demo;
  EXPECT_NE(demo.find("C:\\DOCS"), std::string::npos) << demo;
  const std::string sample = ReadSetBack(KORVANE_DIST_DIR, "SAMPLE");
  EXPECT_NE(sample.find("link "), std::string::npos) << sample;
}

}  // namespace
}  // namespace korvane
