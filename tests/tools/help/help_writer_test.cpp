#include "tools/help/help_writer.h"

#include <gtest/gtest.h>

#include "tools/help/help_decompiler.h"

namespace korvane {
namespace {

std::vector<HelpTopic> ParseOrDie(const std::string& source) {
  std::vector<HelpTopic> topics;
  std::vector<std::string> errors;
  EXPECT_TRUE(ParseHelpSource(source, "t.txt", topics, errors));
  return topics;
}

std::vector<uint8_t> Compile(const std::string& source) {
  std::vector<uint8_t> file;
  std::vector<std::string> errors;
  EXPECT_TRUE(BuildHelpFile(ParseOrDie(source), file, errors));
  return file;
}

const char kSource[] =
    "@ 1\n"
    "The main menu.\n"
    "Choose an item with ^Enter^.\n"
    "\n"
    "@ F2 '1'\n"
    "Use file manager\n"
    "@ F2 '1' 80\n"
    "Directory or filename\n"
    "@ F2\n"
    "DOS utilities\n"
    "@ 58h 37 1\n"
    "Xcopy\n"
    "\xE2\x94\x80\xE2\x94\x80\n"
    "\n"
    "copies ~files~\n"
    "@ 0\n"
    "Default\n";

// Compiling and reading back with the shell's reader gives every topic,
// in index order (each level by key), with the text the source held.
TEST(HelpWriterTest, CompiledTopicsReadBackThroughTheShellReader) {
  const std::vector<uint8_t> file = Compile(kSource);
  std::vector<HelpTopic> topics;
  std::string error;
  ASSERT_TRUE(ReadHelpFileTopics(file, topics, error)) << error;
  struct Expected {
    std::vector<uint16_t> path;
    std::string text;
  };
  const Expected expected[] = {
      {{0}, "Default\n"},
      {{1}, "The main menu.\nChoose an item with ^Enter^.\n"},
      {{0x58, 37, 1}, "Xcopy\n\xC4\xC4\n\ncopies ~files~\n"},
      {{0x3C00}, "DOS utilities\n"},
      {{0x3C00, '1'}, "Use file manager\n"},
      {{0x3C00, '1', 80}, "Directory or filename\n"},
  };
  ASSERT_EQ(topics.size(), std::size(expected));
  for (size_t i = 0; i < topics.size(); ++i) {
    EXPECT_EQ(topics[i].path, expected[i].path) << "topic " << i;
    EXPECT_EQ(topics[i].text, expected[i].text) << "topic " << i;
  }
}

TEST(HelpWriterTest, HeaderHoldsOneLineMoreThanTheMostLineEnds) {
  // The Xcopy topic has four line ends, so the line buffer needs five lines.
  const std::vector<uint8_t> file = Compile(kSource);
  EXPECT_EQ(file[13] | file[14] << 8, 5);
  EXPECT_EQ(Compile("@ 1\n")[13], 1);  // an empty topic still needs its one line
}

// The index nodes: six topics and the intermediate nodes 58h and 58h 37,
// each 14 bytes, after the tree and the two bytes between the trees.
TEST(HelpWriterTest, IndexFollowsTheTreeInItsPreOrderForm) {
  const std::vector<uint8_t> file = Compile(kSource);
  size_t at = 17;
  int depth = 1;
  while (depth > 0) {  // walk the decoding tree's pre-order form by its flags
    const bool has0 = file[at + 4] != 0;
    const bool has1 = file[at + 8] != 0;
    depth += (has0 ? 1 : 0) + (has1 ? 1 : 0) - 1;
    at += 17;
  }
  at += 2;
  struct Node {
    bool child, sibling;
    uint16_t key;
    bool text;
  };
  const Node expected[] = {
      {false, true, 0, true},   {false, true, 1, true},   {true, true, 0x58, false},
      {true, false, 37, false}, {false, false, 1, true},  {true, false, 0x3C00, true},
      {true, false, '1', true}, {false, false, 80, true},
  };
  for (const Node& node : expected) {
    ASSERT_LE(at + 14, file.size());
    EXPECT_EQ(file[at] != 0, node.child) << "key " << node.key;
    EXPECT_EQ(file[at + 4] != 0, node.sibling) << "key " << node.key;
    EXPECT_EQ(file[at + 8] | file[at + 9] << 8, node.key);
    const uint32_t offset = file[at + 10] | file[at + 11] << 8 | file[at + 12] << 16 |
                            static_cast<uint32_t>(file[at + 13]) << 24;
    EXPECT_EQ(offset != 0, node.text) << "key " << node.key;
    if (node.text) {
      EXPECT_GE(offset, at + 14 * 1u);
    }
    at += 14;
  }
}

// A text that several paths lead to is stored once; every path's node
// holds its offset, and reading back groups the paths again.
TEST(HelpWriterTest, SharedTextsAreStoredOnce) {
  const std::vector<uint8_t> shared = Compile("@ F2 '3' 123 | 123\nCommand field text\n");
  const std::vector<uint8_t> single = Compile("@ F2 '3' 123\nCommand field text\n");
  // One more index node (123 at the top level), no second copy of the text.
  EXPECT_EQ(shared.size(), single.size() + 14);
  std::vector<HelpTopic> topics;
  std::string error;
  ASSERT_TRUE(ReadHelpFileTopics(shared, topics, error)) << error;
  ASSERT_EQ(topics.size(), 1u);
  EXPECT_EQ(topics[0].path, (std::vector<uint16_t>{123}));
  EXPECT_EQ(topics[0].aliases, (std::vector<std::vector<uint16_t>>{{0x3C00, '3', 123}}));
  EXPECT_EQ(topics[0].text, "Command field text\n");
}

TEST(HelpWriterTest, RefusesAPathGivenTwiceAndAnEmptySet) {
  std::vector<uint8_t> file;
  std::vector<std::string> errors;
  EXPECT_FALSE(BuildHelpFile(ParseOrDie("@ F2 '1'\nOne\n@ F2 '1'\nTwo\n"), file, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "t.txt:3: the key path F2 '1' was given before, at t.txt:1");
  errors.clear();
  EXPECT_FALSE(BuildHelpFile(ParseOrDie("@ 1\nOne\n@ 2 | 1\nTwo\n"), file, errors));
  EXPECT_EQ(errors,
            (std::vector<std::string>{"t.txt:3: the key path 1 was given before, at t.txt:1"}));
  errors.clear();
  EXPECT_FALSE(BuildHelpFile({}, file, errors));
  EXPECT_EQ(errors, (std::vector<std::string>{"no topics to compile"}));
}

}  // namespace
}  // namespace korvane
