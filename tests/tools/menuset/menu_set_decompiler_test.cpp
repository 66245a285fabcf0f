// The menu set decompiler: descriptions that compile back to the very bytes
// they came from, the shipped sets among them, and files it refuses.

#include "tools/menuset/menu_set_decompiler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"
#include "tools/menuset/menu_set_output.h"

namespace korvane {
namespace {

std::vector<uint8_t> Compile(const std::string& text) {
  std::vector<std::string> errors;
  std::optional<std::vector<uint8_t>> bytes = CompileMenuSet(text, "test", errors);
  EXPECT_TRUE(bytes.has_value()) << (errors.empty() ? "" : errors.front());
  return bytes.value_or(std::vector<uint8_t>{});
}

std::string Decompile(const std::vector<uint8_t>& bytes) {
  std::string text;
  std::string error;
  EXPECT_TRUE(DecompileMenuSet(bytes, text, error)) << error;
  return text;
}

TEST(MenuSetDecompilerTest, TheShippedSetsComeBackByteForByte) {
  for (const char* name : {"KORVANE.SET", "SAMPLE", "demo/DEMO.SET"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(KORVANE_DIST_DIR) + "/" + name, std::ios::binary);
    const std::vector<uint8_t> shipped((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(Compile(Decompile(shipped)), shipped);
  }
}

// Each description is what the decompiler writes for the set it compiles
// to, so it must come back as itself, and the set as itself.
TEST(MenuSetDecompilerTest, DescriptionsAndSetsRoundTrip) {
  const char* const cases[] = {
      "program Edit = C:\\WP,N,WP.EXE /X\n"
      "link Sales = SALES.SET\n",
      // Names and data that need their quotes.
      "program \"\" = ,N,a\n"
      "program \"  leading blanks\" = ,N,a\n"
      "program \"a = b\" = ,Y,x = y\n"
      "program \"\\\"quoted\\\"\" = ,N,\"\"\n"
      "link \"tab\\x09and\\\\\" = \"\"\n"
      "command \"\"\n",
      // What the shell leaves of its screen in a set it saves.
      "extra An extra string\n"
      "menu-state cursor 2 shown 3 chained\n"
      "program One = ,N,a\n"
      "  item-state mark 16\n"
      "submenu Two\n"
      "  item-state number 7\n"
      "  menu-state cursor 1 title Another title\n"
      "  program Inner = ,N,b\n"
      "    item-state kind 3\n"
      "  program Inner 2 = ,N,b\n"
      "    item-state number 5\n"
      "end\n"
      "submenu Untitled\n"
      "  menu-state chained untitled\n"
      "end\n"
      "list Three\n"
      "  command pause\n"
      "  program After = ,Y,c\n"
      "end\n",
  };
  for (const char* description : cases) {
    SCOPED_TRACE(description);
    const std::vector<uint8_t> bytes = Compile(description);
    const std::string text = Decompile(bytes);
    EXPECT_EQ(text, description);
    EXPECT_EQ(Compile(text), bytes);
  }
}

TEST(MenuSetDecompilerTest, FilesItCannotDescribe) {
  const std::vector<uint8_t> good = Compile("program A = ,N,a\n");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  std::vector<uint8_t> nameless = good;
  // The root menu block starts behind the header and the signature; the
  // item record behind the menu record.
  const size_t item = 32 + 27 + 44;
  nameless[item + 8] = nameless[item + 9] = nameless[item + 10] = nameless[item + 11] = 0;
  std::vector<uint8_t> unsigned_set = good;
  unsigned_set[32 + 5] = 'X';
  std::vector<uint8_t> odd_type = good;
  odd_type[item + 30] = 9;
  const Case cases[] = {
      {"truncated", truncated, "the file ends inside a record"},
      {"bytes behind", longer, "bytes after the root menu"},
      {"nameless item", nameless, "an item without a name"},
      {"signature", unsigned_set, "no menu set signature"},
      {"type", odd_type, "an item of type 9"},
      {"empty", {}, "no menu set header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    std::string error;
    EXPECT_FALSE(DecompileMenuSet(c.bytes, text, error));
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
  }
}

// Another writer's pointer values read the same, but the description of
// such a file compiles to this shell's values: the tool tells them apart.
TEST(MenuSetDecompilerTest, AForeignWritersFileDescribesButDoesNotCompileBack) {
  std::vector<uint8_t> bytes = Compile("program A = ,N,a\n");
  bytes[0] = 1;
  bytes[1] = bytes[2] = bytes[3] = 0;
  const std::string text = Decompile(bytes);
  EXPECT_EQ(text, "program A = ,N,a\n");
  EXPECT_NE(Compile(text), bytes);
}

// The installed tool both ways: a shipped set decompiled to a file and
// compiled from it again is the very same file; usage and faults exit non-zero.
TEST(MenuSetDecompilerTest, TheInstalledToolRoundTripsAShippedSet) {
  testing::ScratchDirectory dir;
  const std::string tool = std::string(KORVANE_DIST_DIR) + "/korvane-menuset";
  const std::string shipped = std::string(KORVANE_DIST_DIR) + "/KORVANE.SET";
  testing::HostRun run;
  run.program = tool;
  run.directory = dir.path();
  run.arguments = {"decompile", shipped, dir.PathOf("korvane.txt")};
  EXPECT_EQ(testing::RunHostProgram(run).exit_code, 0);
  run.arguments = {"compile", dir.PathOf("korvane.txt"), dir.PathOf("AGAIN.SET")};
  EXPECT_EQ(testing::RunHostProgram(run).exit_code, 0);
  std::ifstream in(shipped, std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  EXPECT_EQ(dir.ReadFile("AGAIN.SET"), original);
  EXPECT_NE(dir.ReadFile("korvane.txt").find("submenu "), std::string::npos);

  dir.WriteFile("broken.set", "not a set");
  run.arguments = {"decompile", dir.PathOf("broken.set")};
  const testing::HostRunResult broken = testing::RunHostProgram(run);
  EXPECT_EQ(broken.exit_code, 1);
  EXPECT_NE(broken.output.find("no menu set"), std::string::npos) << broken.output;
  run.arguments = {"frobnicate"};
  EXPECT_EQ(testing::RunHostProgram(run).exit_code, 2);
}

}  // namespace
}  // namespace korvane
