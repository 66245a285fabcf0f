/*
 * Builds a Huffman code from byte counts, writes its tree in file form and packs bytes into its
 * bits. Leaves are joined through a priority queue until one root remains, and a walk from that
 * root then records each symbol's path. The serialised tree and the encoded texts must come from
 * the same code, or the bits cannot be decoded.
 */
#include "tools/help/huffman.h"

#include <functional>
#include <queue>
#include <tuple>

#include "shell/help/help_trees.h"

namespace korvane {

namespace {

void AssignCodes(HuffmanCode& code, int node, std::vector<bool>& path) {
  const HuffmanCode::Node& here = code.nodes[node];
  if (here.child[0] < 0) {
    code.codes[here.symbol] = path;
    return;
  }
  for (int side = 0; side < 2; ++side) {
    path.push_back(side == 1);
    AssignCodes(code, here.child[side], path);
    // `path` is shared by the whole recursion, so each step is undone before the other side is
    // taken.
    path.pop_back();
  }
}

void SerializeNode(const HuffmanCode& code, int node, std::vector<uint8_t>& out) {
  const HuffmanCode::Node& here = code.nodes[node];
  uint8_t raw[help_format::kCodeNodeSize] = {};
  // Children are stored as flags, not positions, because each subtree follows in a fixed order.
  if (here.child[0] >= 0) raw[help_format::kCodeChild0Offset] = 1;
  if (here.child[1] >= 0) raw[help_format::kCodeChild1Offset] = 1;
  if (here.child[0] < 0) raw[help_format::kCodeCharOffset] = here.symbol;
  out.insert(out.end(), raw, raw + sizeof raw);
  for (int side = 0; side < 2; ++side) {
    if (here.child[side] >= 0) SerializeNode(code, here.child[side], out);
  }
}

}  // namespace

HuffmanCode BuildHuffmanCode(const std::array<uint64_t, 256>& counts) {
  HuffmanCode code;
  // (weight, age, node): the smallest weight first, the oldest on ties.
  using Entry = std::tuple<uint64_t, int, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  for (int byte = 0; byte < 256; ++byte) {
    if (counts[byte] == 0) continue;
    HuffmanCode::Node leaf;
    leaf.symbol = static_cast<uint8_t>(byte);
    code.nodes.push_back(leaf);
    const int index = static_cast<int>(code.nodes.size()) - 1;
    // The node index also serves as its age, since nodes are only appended.
    queue.emplace(counts[byte], index, index);
  }
  while (queue.size() > 1) {
    const auto [weight0, age0, node0] = queue.top();
    queue.pop();
    const auto [weight1, age1, node1] = queue.top();
    queue.pop();
    HuffmanCode::Node parent;
    // Counts a=1, b=1, c=2: a and b join with weight 2, then the older c takes side 0, giving c=0,
    // a=10, b=11.
    parent.child[0] = node0;
    parent.child[1] = node1;
    code.nodes.push_back(parent);
    const int index = static_cast<int>(code.nodes.size()) - 1;
    queue.emplace(weight0 + weight1, index, index);
  }
  if (!queue.empty()) {
    code.root = std::get<2>(queue.top());
    std::vector<bool> path;
    AssignCodes(code, code.root, path);
  }
  return code;
}

std::vector<uint8_t> SerializeCodeTree(const HuffmanCode& code) {
  std::vector<uint8_t> out;
  if (code.root >= 0) SerializeNode(code, code.root, out);
  return out;
}

std::vector<uint8_t> EncodeBits(const HuffmanCode& code, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  // Starts as if a byte were full, so the first bit adds one and empty input gives no bytes.
  int used = 8;
  for (uint8_t byte : bytes) {
    // A byte whose count was zero has an empty code and adds no bits, so the counts must cover
    // everything encoded.
    for (bool bit : code.codes[byte]) {
      if (used == 8) {
        out.push_back(0);
        used = 0;
      }
      // With the codes a=10, b=11, c=0, the bytes a b c give 10110 and, padded, B0h.
      if (bit) out.back() = static_cast<uint8_t>(out.back() | 0x80 >> used);
      ++used;
    }
  }
  return out;
}

}  // namespace korvane
