#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace korvane {

// A Huffman code over byte values, as a tree of nodes held by index.
// Invariants: nodes[root] is the root; a node has either no children (a
// leaf standing for `symbol`) or both; every byte with a non-zero count is
// the symbol of exactly one leaf, and codes[b] is the path to it (0 = the
// child[0] side). With a single symbol the root is its leaf and its code is
// empty.
struct HuffmanCode {
  struct Node {
    int child[2] = {-1, -1};
    uint8_t symbol = 0;
  };
  std::vector<Node> nodes;
  int root = -1;
  std::array<std::vector<bool>, 256> codes;
};

// Builds the code for the byte counts (at least one non-zero). Ties are
// broken by age, leaves in byte order first, so the same counts always give
// the same code: the two lightest nodes are joined, the lighter (or older)
// one on the 0 side.
[[nodiscard]] HuffmanCode BuildHuffmanCode(const std::array<uint64_t, 256>& counts);

// The tree in the file's node order (node, 0-subtree, 1-subtree): 17 bytes a
// node, child flags 1 where a child exists, the symbol at byte 12 of a leaf.
[[nodiscard]] std::vector<uint8_t> SerializeCodeTree(const HuffmanCode& code);

// The bits of `bytes` under the code, most significant bit first, the last
// byte filled with zero bits.
[[nodiscard]] std::vector<uint8_t> EncodeBits(const HuffmanCode& code,
                                              const std::vector<uint8_t>& bytes);

}  // namespace korvane
