#include "tools/help/huffman.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

std::string CodeText(const HuffmanCode& code, char symbol) {
  std::string text;
  for (bool bit : code.codes[static_cast<uint8_t>(symbol)]) text += bit ? '1' : '0';
  return text;
}

std::array<uint64_t, 256> Counts(std::initializer_list<std::pair<char, uint64_t>> counts) {
  std::array<uint64_t, 256> table{};
  for (auto [symbol, count] : counts) table[static_cast<uint8_t>(symbol)] = count;
  return table;
}

// Worked by hand: the two lightest nodes join, the lighter or older one on
// the 0 side; leaves are older than joined nodes and ordered by byte value.
TEST(HuffmanCodeTest, TinyTablesGiveTheCodesWorkedByHand) {
  struct Case {
    std::array<uint64_t, 256> counts;
    std::vector<std::pair<char, std::string>> codes;
  };
  const Case cases[] = {
      // a(1) + b(1) = n(2); c(2) is older than n, so c takes the 0 side.
      {Counts({{'a', 1}, {'b', 1}, {'c', 2}}), {{'a', "10"}, {'b', "11"}, {'c', "0"}}},
      // c + d = n4(2); b(2) + n4 = n5(4); n5(4) + a(5) = root.
      {Counts({{'a', 5}, {'b', 2}, {'c', 1}, {'d', 1}}),
       {{'a', "1"}, {'b', "00"}, {'c', "010"}, {'d', "011"}}},
      // One symbol: the root is its leaf and needs no bits at all.
      {Counts({{'z', 7}}), {{'z', ""}}},
  };
  for (const Case& c : cases) {
    const HuffmanCode code = BuildHuffmanCode(c.counts);
    for (const auto& [symbol, expected] : c.codes) {
      EXPECT_EQ(CodeText(code, symbol), expected) << "symbol " << symbol;
    }
  }
}

// The tree of {a:1, b:1, c:2} in the file's node order: root, its 0-subtree
// (leaf c), its 1-subtree (node, leaf a, leaf b).
TEST(HuffmanCodeTest, SerializesTheTreeInPreOrderWithTheZeroSideFirst) {
  const HuffmanCode code = BuildHuffmanCode(Counts({{'a', 1}, {'b', 1}, {'c', 2}}));
  const std::vector<uint8_t> tree = SerializeCodeTree(code);
  ASSERT_EQ(tree.size(), 5u * 17u);
  struct Node {
    uint8_t child0, child1, character;
  };
  const Node expected[] = {{1, 1, 0}, {0, 0, 'c'}, {1, 1, 0}, {0, 0, 'a'}, {0, 0, 'b'}};
  for (int i = 0; i < 5; ++i) {
    const uint8_t* node = tree.data() + 17 * i;
    EXPECT_EQ(node[4], expected[i].child0) << "node " << i;
    EXPECT_EQ(node[8], expected[i].child1) << "node " << i;
    EXPECT_EQ(node[12], expected[i].character) << "node " << i;
    for (int b : {0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15, 16}) EXPECT_EQ(node[b], 0);
  }
}

TEST(HuffmanCodeTest, EncodesMostSignificantBitFirstAndPadsWithZeros) {
  const HuffmanCode code = BuildHuffmanCode(Counts({{'a', 1}, {'b', 1}, {'c', 2}}));
  // a b = 10 11, then four zero bits.
  EXPECT_EQ(EncodeBits(code, {'a', 'b'}), (std::vector<uint8_t>{0xB0}));
  // c c c c c c c c a = eight zeros, then 10 and six zero bits.
  EXPECT_EQ(EncodeBits(code, {'c', 'c', 'c', 'c', 'c', 'c', 'c', 'c', 'a'}),
            (std::vector<uint8_t>{0x00, 0x80}));
  EXPECT_TRUE(EncodeBits(code, {}).empty());
}

}  // namespace
}  // namespace korvane
