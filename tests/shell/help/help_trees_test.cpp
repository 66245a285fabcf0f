/*
 * Feeds hand-made bytes to the reader and checks the trees it builds, the text it decodes and the
 * files it refuses. A HandFile is filled in the order in which it is read: header, code tree, gap,
 * index, then topic text. Nodes carry only marks for their children, so the order of the calls
 * decides which node belongs to which parent. A topic is decoded after ReadHelpTrees has
 * succeeded, with the source moved to the text offset first when the text matters.
 */
#include "shell/help/help_trees.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/help/buffer_help_source.h"
#include "tools/help/help_source.h"
#include "tools/help/help_writer.h"

namespace korvane {
namespace {

// Help files put together byte by byte, for the reader's own view of the
// format without the compiler in between.
struct HandFile {
  // The parentheses matter: they make a header of 17 zero bytes, where braces would make a vector
  // of the two values 17 and 0.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(17, 0);

  explicit HandFile(uint16_t lines) {
    bytes[13] = static_cast<uint8_t>(lines);
    bytes[14] = static_cast<uint8_t>(lines >> 8);
  }
  // A node's 0-child and everything below it must be appended before its 1-child, since the
  // position in the file is the only link between them.
  void CodeNode(bool child0, bool child1, uint8_t character = 0) {
    uint8_t node[17] = {};
    node[4] = child0 ? 0x5A : 0;  // any non-zero value counts
    node[9] = child1 ? 0x01 : 0;
    node[12] = character;
    bytes.insert(bytes.end(), node, node + 17);
  }
  // The reader must step over these two bytes between the code tree and the index. They are not
  // zero, so reading them as part of a node would be noticed.
  void Gap() { bytes.insert(bytes.end(), {0xEE, 0xEE}); }
  // As in the code tree, the child or sibling marked here has to be the node appended next.
  void IndexNode(bool child, bool sibling, uint16_t key, uint32_t offset) {
    uint8_t node[14] = {};
    node[3] = child ? 0x80 : 0;
    node[6] = sibling ? 0x02 : 0;
    node[8] = static_cast<uint8_t>(key);
    node[9] = static_cast<uint8_t>(key >> 8);
    // The offset is stored low byte first and counts from the start of the file, header included.
    for (int i = 0; i < 4; ++i) node[10 + i] = static_cast<uint8_t>(offset >> (8 * i));
    bytes.insert(bytes.end(), node, node + 14);
  }
  uint32_t Size() const { return static_cast<uint32_t>(bytes.size()); }
};

// A fixed two-bit code: 00 end, 01 "a", 10 line end, 11 "!".
void TwoBitTree(HandFile& file) {
  // The root comes first, then its 0-side with the leaves 00 and 01, then its 1-side with the
  // leaves 10 and 11.
  file.CodeNode(true, true);
  file.CodeNode(true, true);
  file.CodeNode(false, false, 0x00);
  file.CodeNode(false, false, 'a');
  file.CodeNode(true, true);
  file.CodeNode(false, false, '\n');
  file.CodeNode(false, false, '!');
}

// The two-bit code of `text`, padded with zero bits (the end character).
std::vector<uint8_t> TwoBitStream(const std::string& text) {
  // Four characters fill a byte, so a text whose length is a multiple of four gets no padding and
  // no end code. Decoding "a\na\n", the single byte 0x66, then has to stop where the bytes run
  // out.
  std::vector<uint8_t> out((text.size() * 2 + 7) / 8, 0);
  for (size_t i = 0; i < text.size(); ++i) {
    const int code = text[i] == 'a' ? 1 : text[i] == '\n' ? 2 : text[i] == '!' ? 3 : 0;
    // The first character takes the top two bits: "aa\na" becomes 01 01 10 01, or 0x59.
    out[i / 4] = static_cast<uint8_t>(out[i / 4] | code << (6 - 2 * (i % 4)));
  }
  return out;
}

// Reads each line up to its zero byte, so a line the decoder left unterminated would show up in
// the comparison.
std::vector<std::string> Lines(const std::vector<char>& buffer, int count) {
  std::vector<std::string> lines;
  for (int k = 0; k < count; ++k) lines.emplace_back(&buffer[static_cast<size_t>(k) * 65]);
  return lines;
}

TEST(HelpTreesTest, ReadsAHandMadeFileAndDecodesItsTopic) {
  HandFile file(3);
  TwoBitTree(file);
  file.Gap();
  // Two index nodes of 14 bytes are still to come, and the text follows them directly. Here that
  // is 17 + 7 * 17 + 2 + 28 = 166. Adding a node means changing this sum.
  const uint32_t text_at = file.Size() + 2 * 14;
  file.IndexNode(true, false, 0x3C00, 0);
  file.IndexNode(false, false, '1', text_at);
  const std::vector<uint8_t> stream = TwoBitStream("aa\na\n");
  file.bytes.insert(file.bytes.end(), stream.begin(), stream.end());

  BufferHelpSource source(file.bytes);
  HelpTrees trees{};
  ASSERT_TRUE(ReadHelpTrees(source, trees));
  EXPECT_EQ(trees.lineCount, 3);
  ASSERT_NE(trees.codeRoot, nullptr);
  // The path 0 then 1 is the code 01, which shows that both levels were linked in the right order.
  EXPECT_EQ(trees.codeRoot->child[0]->child[1]->character, 'a');
  EXPECT_EQ(trees.codeRoot->child[1]->child[0]->character, '\n');
  ASSERT_NE(trees.firstTopic, nullptr);
  EXPECT_EQ(trees.firstTopic->key, 0x3C00);
  EXPECT_EQ(trees.firstTopic->nextSibling, nullptr);
  ASSERT_NE(trees.firstTopic->firstChild, nullptr);
  EXPECT_EQ(trees.firstTopic->firstChild->key, '1');
  EXPECT_EQ(trees.firstTopic->firstChild->textOffset, text_at);

  ASSERT_TRUE(source.SeekTo(text_at));
  // Filled with 'x' rather than zeros, so the decoder has to write the line terminators itself.
  std::vector<char> buffer(3 * 65, 'x');
  const int count = DecodeHelpTopic(source, trees.codeRoot, buffer.data(), 65, 3);
  EXPECT_EQ(Lines(buffer, count), (std::vector<std::string>{"aa", "a"}));
}

TEST(HelpTreesTest, DecodingStopsAtTheTopicsEndAndAtEveryLimit) {
  struct Case {
    const char* name;
    std::string text;
    int max_lines;
    std::vector<std::string> lines;
  };
  // 64 characters and the terminator fill a line of 65 bytes exactly, so one more character is the
  // first that cannot fit.
  const std::string a64(64, 'a');
  const Case cases[] = {
      {"empty lines at the end are dropped", "a\n\n\n", 5, {"a"}},
      {"empty lines before text stay", "\na\n", 5, {"", "a"}},
      {"only empty lines", "\n\n", 5, {}},
      {"\"!\" ends the topic", "a\n!a\n", 5, {"a"}},
      {"a last line without its line end", "a\naa", 5, {"a", "aa"}},
      {"a line of 64 characters", a64 + "\na\n", 5, {a64, "a"}},
      {"a longer line stops the topic", a64 + "aa\na\n", 5, {a64}},
      {"no line beyond the buffer", "a\na\na\na\n", 2, {"a", "a"}},
      {"one line more than line ends", "a\na\n", 3, {"a", "a"}},
  };
  for (const Case& c : cases) {
    HandFile file(1);
    TwoBitTree(file);
    file.Gap();
    const uint32_t text_at = file.Size() + 14;
    file.IndexNode(false, false, 1, text_at);
    const std::vector<uint8_t> stream = TwoBitStream(c.text);
    file.bytes.insert(file.bytes.end(), stream.begin(), stream.end());
    BufferHelpSource source(file.bytes);
    HelpTrees trees{};
    ASSERT_TRUE(ReadHelpTrees(source, trees));
    ASSERT_TRUE(source.SeekTo(text_at));
    // Exactly the lines allowed, so a write beyond them is caught.
    std::vector<char> buffer(static_cast<size_t>(c.max_lines) * 65, 'x');
    const int count = DecodeHelpTopic(source, trees.codeRoot, buffer.data(), 65, c.max_lines);
    EXPECT_EQ(Lines(buffer, count), c.lines) << c.name;
  }
}

// A tree of one leaf decodes without taking bits: the limits alone end it.
TEST(HelpTreesTest, ALeafAtTheRootEndsAtTheLimits) {
  for (uint8_t character : {uint8_t{'x'}, uint8_t{'\n'}}) {
    HandFile file(4);
    file.CodeNode(false, false, character);
    file.Gap();
    file.IndexNode(false, false, 1, 0);
    BufferHelpSource source(file.bytes);
    HelpTrees trees{};
    ASSERT_TRUE(ReadHelpTrees(source, trees));
    std::vector<char> buffer(4 * 65);
    // No seek is needed, as a leaf at the root uses no input. Repeated 'x' fills one line and
    // stops at its 65th character; repeated line ends make only empty lines, which are dropped, so
    // the count is 0.
    const int count = DecodeHelpTopic(source, trees.codeRoot, buffer.data(), 65, 4);
    if (character == 'x') {
      EXPECT_EQ(Lines(buffer, count), (std::vector<std::string>{std::string(64, 'x')}));
    } else {
      EXPECT_EQ(count, 0);
    }
  }
}

TEST(HelpTreesTest, RefusesHeadersAndTreesThatCannotBeRight) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  HandFile no_lines(0);
  no_lines.CodeNode(false, false, 'a');
  no_lines.Gap();
  no_lines.IndexNode(false, false, 1, 0);

  HandFile deep_code(1);  // a chain of 0-children deeper than any code needs
  // The bound is inclusive, so the leaf lies kMaxCodeDepth + 1 steps below the root.
  for (int i = 0; i <= help_format::kMaxCodeDepth; ++i) deep_code.CodeNode(true, false);
  deep_code.CodeNode(false, false, 'a');
  deep_code.Gap();
  deep_code.IndexNode(false, false, 1, 0);

  HandFile deep_index(1);  // more levels than the help-context stack has words
  deep_index.CodeNode(false, false, 'a');
  deep_index.Gap();
  // These nodes and the leaf after them make kMaxIndexDepth + 1 levels. The accepted index below
  // starts its loop at 1 and so has one level fewer, which pins the limit from both sides.
  for (int i = 0; i < help_format::kMaxIndexDepth; ++i) deep_index.IndexNode(true, false, 1, 0);
  deep_index.IndexNode(false, false, 1, 0);

  HandFile deepest_index(1);  // exactly as deep as a lookup can go: fine
  deepest_index.CodeNode(false, false, 'a');
  deepest_index.Gap();
  for (int i = 1; i < help_format::kMaxIndexDepth; ++i) {
    deepest_index.IndexNode(true, false, 1, 0);
  }
  deepest_index.IndexNode(false, false, 1, 0);

  HandFile cut(1);  // the index promises a sibling that is not there
  cut.CodeNode(false, false, 'a');
  cut.Gap();
  cut.IndexNode(false, true, 1, 0);

  const Case refused[] = {
      {"no line buffer lines", no_lines.bytes},
      {"too deep a decoding tree", deep_code.bytes},
      {"too deep an index", deep_index.bytes},
      {"a file that ends inside the index", cut.bytes},
      {"a file that ends inside the header", std::vector<uint8_t>(16, 0)},
  };
  for (const Case& c : refused) {
    BufferHelpSource source(c.bytes);
    HelpTrees trees{};
    EXPECT_FALSE(ReadHelpTrees(source, trees)) << c.name;
  }
  // The deepest index allowed must still be read; without this check, a limit set one level too
  // low would pass.
  BufferHelpSource source(deepest_index.bytes);
  HelpTrees trees{};
  EXPECT_TRUE(ReadHelpTrees(source, trees));
}

}  // namespace
}  // namespace korvane
