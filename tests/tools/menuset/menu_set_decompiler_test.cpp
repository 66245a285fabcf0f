// The menu set decompiler: descriptions that compile back to the very bytes
// they came from, the shipped sets among them, and files it refuses.

#include "tools/menuset/menu_set_decompiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
      // The form in which the Program Finder writes its sets.
      "set-state spares unlinked\n"
      "menu-state cursor 4 shown 5 width 22 rows 0 count 0\n"
      "submenu More Programs\n"
      "  item-state number 0\n"
      "  menu-state cursor 4 shown 5 width 22\n"
      "  program P01 = C:\\P01,N,P01.EXE\n"
      "  list Inside\n"
      "    submenu Unbuilt\n"
      "      menu-state width 3 rows 1 count 1\n"
      "      command c\n"
      "    end\n"
      "  end\n"
      "end\n",
      "set-state spares\n"
      "program A = ,N,a\n",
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

// A set whose root holds `depth` items each holding the next, nested lists
// or submenus, the innermost a command: as deep as no description of the
// shell's memory could make it.
std::vector<uint8_t> DeepSet(int depth, bool submenus) {
  std::vector<uint8_t> bytes(32, 0);
  bytes[0] = bytes[4] = 0x21;
  auto string = [&bytes](const std::string& text) {
    bytes.push_back(static_cast<uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
  };
  auto menu = [&bytes, &string](bool titled) {
    std::vector<uint8_t> record(44, 0);
    if (titled) record[4] = 0x21;
    record[8] = 0x21;
    bytes.insert(bytes.end(), record.begin(), record.end());
    if (titled) string("L");
  };
  auto item = [&bytes, &string](uint8_t type, const std::string& name) {
    std::vector<uint8_t> record(32, 0);
    record[8] = 0x21;
    record[30] = type;
    bytes.insert(bytes.end(), record.begin(), record.end());
    string(name);
  };
  string("It is a far better thing.");
  menu(false);
  for (int i = 0; i < depth; ++i) {
    item(submenus ? 2 : 4, "L");
    if (submenus) menu(true);
  }
  item(0, "c");
  return bytes;
}

// However deep a set nests, its description is read without a bound on
// depth, indented as deep as is readable.
TEST(MenuSetDecompilerTest, VeryDeepSetsAreDescribed) {
  for (const bool submenus : {false, true}) {
    SCOPED_TRACE(submenus);
    const int depth = submenus ? 4000 : 25000;
    const std::string text = Decompile(DeepSet(depth, submenus));
    const std::string opening = submenus ? "submenu L" : "list L";
    size_t openings = 0;
    size_t ends = 0;
    size_t longest = 0;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      const std::string word = line.substr(line.find_first_not_of(' '));
      openings += word == opening ? 1 : 0;
      ends += word == "end" ? 1 : 0;
      longest = std::max(longest, line.size());
    }
    EXPECT_EQ(openings, static_cast<size_t>(depth));
    EXPECT_EQ(ends, static_cast<size_t>(depth));
    EXPECT_LE(longest, 160u);
    EXPECT_EQ(text.substr(text.size() - 4), "end\n");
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

// A set or a description too large for the shell's memory: the tool ends
// with its own message and exit code, writes nothing and leaves no scratch
// directory behind.
TEST(MenuSetDecompilerTest, SetsTooLargeForTheShellEndWithTheToolsMessage) {
  testing::ScratchDirectory dir;
  dir.MakeDirectory("tmp");
  std::string many;
  for (int i = 0; i < 6500; ++i) {
    many += "program A program item with a long name " + std::to_string(i) +
            " = C:\\SOME\\LONG\\DIRECTORY\\NAME,N,command with arguments\n";
  }
  dir.WriteFile("many.txt", many);
  dir.WriteFile("deep.set", std::string(reinterpret_cast<const char*>(DeepSet(4000, true).data()),
                                        DeepSet(4000, true).size()));
  dir.WriteFile("lists.set",
                std::string(reinterpret_cast<const char*>(DeepSet(25000, false).data()),
                            DeepSet(25000, false).size()));
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"compile", dir.PathOf("many.txt"), dir.PathOf("MANY.SET")},
       "the set is larger than the shell's memory can hold"},
      {{"decompile", dir.PathOf("deep.set"), dir.PathOf("deep.txt")},
       "its description cannot be compiled back to check it"},
      {{"decompile", dir.PathOf("lists.set")},
       "its description cannot be compiled back to check it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    testing::HostRun run;
    run.program = std::string(KORVANE_DIST_DIR) + "/korvane-menuset";
    run.arguments = c.arguments;
    run.environment["TMPDIR"] = dir.PathOf("tmp");
    const testing::HostRunResult result = testing::RunHostProgram(run);
    EXPECT_EQ(result.exit_code, 1) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output.substr(0, 500);
    EXPECT_EQ(result.output.find("terminate"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(dir.PathOf("tmp")));
  }
  EXPECT_FALSE(dir.Exists("MANY.SET"));
  EXPECT_FALSE(dir.Exists("deep.txt"));
}

}  // namespace
}  // namespace korvane
