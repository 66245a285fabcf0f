#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/help/help_trees.h"
#include "tools/help/buffer_help_source.h"
#include "tools/help/help_source.h"
#include "tools/help/help_writer.h"

namespace korvane {
namespace {

// An index compiled from help source, with each topic's text as its name.
class HelpLookupTest : public ::testing::Test {
 protected:
  void Load(const std::string& help_source) {
    std::vector<HelpTopic> topics;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseHelpSource(help_source, "t.txt", topics, errors));
    ASSERT_TRUE(BuildHelpFile(topics, file_, errors));
    source_ = std::make_unique<BufferHelpSource>(file_);
    ASSERT_TRUE(ReadHelpTrees(*source_, trees_));
  }

  // The one-line text of the topic found, or "none".
  std::string Find(const std::vector<uint16_t>& words) {
    const HelpIndexNode* node =
        FindHelpTopicIn(trees_.firstTopic, static_cast<int>(words.size()), words.data());
    if (node == nullptr || node->textOffset == 0) return "none";
    EXPECT_TRUE(source_->SeekTo(node->textOffset));
    std::vector<char> line(65 * trees_.lineCount);
    const int count = DecodeHelpTopic(*source_, trees_.codeRoot, line.data(), 65, trees_.lineCount);
    return count > 0 ? std::string(line.data()) : "";
  }

  std::vector<uint8_t> file_;
  std::unique_ptr<BufferHelpSource> source_;
  HelpTrees trees_{};
};

constexpr uint16_t kF2 = 0x3C00;

TEST_F(HelpLookupTest, KeyZeroFirstInALevelStandsInForUnmatchedWords) {
  Load(
      "@ 0\ntop default\n"
      "@ 0 5\nzero five\n"
      "@ 1\nmain menu\n"
      "@ F2\npull-down\n"
      "@ F2 0\npull-down default\n"
      "@ F2 '1'\nitem one\n"
      "@ F2 '1' 80\nfield 80\n"
      "@ F2 '2' 12\nfield 12\n");
  struct Case {
    std::vector<uint16_t> words;
    const char* found;
  };
  const Case cases[] = {
      {{1}, "main menu"},
      {{kF2}, "pull-down"},
      {{kF2, '1'}, "item one"},
      {{kF2, '1', 80}, "field 80"},
      // Only one default is remembered, the first met: the top level's,
      // whose subtree has no '9'.
      {{kF2, '9'}, "none"},
      // A first word with no top-level key: the key-0 node takes its place,
      // and its subtree is searched with the next word.
      {{7}, "top default"},
      {{7, 5}, "zero five"},
      {{7, 6}, "none"},
      // The default met first (top level) is the one that stands in; its
      // subtree has no F2, so nothing is found.
      {{kF2, '1', 99}, "none"},
      {{kF2, '2', 12}, "field 12"},
      // An intermediate node without a text of its own.
      {{kF2, '2'}, "none"},
      // A word 0 finds the default of its level.
      {{0}, "top default"},
      // No words at all: the lookup starts and ends at the first node.
      {{}, "top default"},
  };
  for (const Case& c : cases) {
    std::string words;
    for (uint16_t w : c.words) words += HelpWordText(w) + " ";
    EXPECT_EQ(Find(c.words), c.found) << "words " << words;
  }
}

TEST_F(HelpLookupTest, WithoutATopLevelDefaultTheLevelDefaultsServe) {
  Load(
      "@ 1\nmain menu\n"
      "@ F2 0\npull-down default\n"
      "@ F2 '1'\nitem one\n"
      "@ 58h 37 3\nXcopy examples\n");
  struct Case {
    std::vector<uint16_t> words;
    const char* found;
  };
  const Case cases[] = {
      {{0x58, 37, 3}, "Xcopy examples"},
      {{0x58, 37, 4}, "none"},
      {{0x58, 38, 3}, "none"},
      {{7, 5}, "none"},
      // The last word matches nothing where the level starts with key 0.
      {{kF2, '2'}, "pull-down default"},
      {{kF2, 0}, "pull-down default"},
      // A default stands in for its own word only: the words after it
      // are looked for below it.
      {{kF2, '2', 40}, "none"},
      // Words past a leaf find nothing, even if the leaf has a text.
      {{kF2, '1', 40}, "none"},
      {{1, 1}, "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(c.words), c.found) << "first word " << (c.words.empty() ? 0 : c.words[0]);
  }
}

}  // namespace
}  // namespace korvane
