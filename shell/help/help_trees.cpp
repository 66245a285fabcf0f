#include "shell/help/help_trees.h"

#include <new>

namespace korvane {

namespace {

uint32_t Little32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t Little16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// A child link still to be filled from the file, with the depth of the node
// that will fill it.
template <typename Node>
struct PendingLink {
  Node** link;
  int depth;
};

// Reads the decoding tree in its pre-order form (node, 0-subtree, 1-subtree)
// with a work stack instead of recursion, so a damaged file cannot exhaust
// the machine stack.
bool ReadCodeTree(HelpSource& source, HelpCodeNode*& root) {
  using help_format::kMaxCodeDepth;
  // Pending links are the 1-children left behind along the current path,
  // one per depth, and the two children of the node just read.
  PendingLink<HelpCodeNode> pending[kMaxCodeDepth + 2];
  int count = 0;
  pending[count++] = {&root, 0};
  while (count > 0) {
    const PendingLink<HelpCodeNode> next = pending[--count];
    if (next.depth > kMaxCodeDepth) return false;
    uint8_t raw[help_format::kCodeNodeSize];
    if (!source.Read(raw, sizeof raw)) return false;
    auto* node = new (source.NewNode(sizeof(HelpCodeNode))) HelpCodeNode{};
    node->character = raw[help_format::kCodeCharOffset];
    *next.link = node;
    if (Little32(raw + help_format::kCodeChild1Offset) != 0) {
      pending[count++] = {&node->child[1], next.depth + 1};
    }
    if (Little32(raw + help_format::kCodeChild0Offset) != 0) {
      pending[count++] = {&node->child[0], next.depth + 1};
    }
  }
  return true;
}

// Reads the topic index in its pre-order form (node, first-child subtree,
// next-sibling subtree), bounded like the decoding tree.
bool ReadIndexTree(HelpSource& source, HelpIndexNode*& first) {
  using help_format::kMaxIndexDepth;
  // Pending links are the next siblings left behind, one per level of the
  // current path, and the first child of the node just read.
  PendingLink<HelpIndexNode> pending[kMaxIndexDepth + 1];
  int count = 0;
  pending[count++] = {&first, 0};
  while (count > 0) {
    const PendingLink<HelpIndexNode> next = pending[--count];
    if (next.depth >= kMaxIndexDepth) return false;
    uint8_t raw[help_format::kIndexNodeSize];
    if (!source.Read(raw, sizeof raw)) return false;
    auto* node = new (source.NewNode(sizeof(HelpIndexNode))) HelpIndexNode{};
    node->key = Little16(raw + help_format::kIndexKeyOffset);
    node->textOffset = Little32(raw + help_format::kIndexTextOffset);
    *next.link = node;
    if (Little32(raw + help_format::kIndexSiblingOffset) != 0) {
      pending[count++] = {&node->nextSibling, next.depth};
    }
    if (Little32(raw + help_format::kIndexChildOffset) != 0) {
      pending[count++] = {&node->firstChild, next.depth + 1};
    }
  }
  return true;
}

// The bits of a topic, most significant bit of each byte first.
class BitReader {
 public:
  explicit BitReader(HelpSource& source) : source_(source) {}

  // The next bit without consuming it; false at the end of the file.
  bool Peek(int& bit) {
    if (left_ == 0) {
      if (!source_.NextByte(byte_)) return false;
      left_ = 8;
    }
    bit = (byte_ >> (left_ - 1)) & 1;
    return true;
  }
  void Consume() { --left_; }

 private:
  HelpSource& source_;
  uint8_t byte_ = 0;
  int left_ = 0;
};

}  // namespace

bool ReadHelpTrees(HelpSource& source, HelpTrees& trees) {
  trees = HelpTrees{};
  uint8_t header[help_format::kHeaderSize];
  if (!source.Read(header, sizeof header)) return false;
  trees.lineCount = Little16(header + help_format::kLineCountOffset);
  // A line buffer without lines could not hold any topic.
  if (trees.lineCount == 0) return false;
  if (!ReadCodeTree(source, trees.codeRoot)) return false;
  uint8_t gap[help_format::kIndexGapSize];
  if (!source.Read(gap, sizeof gap)) return false;
  return ReadIndexTree(source, trees.firstTopic);
}

const HelpIndexNode* FindHelpTopicIn(const HelpIndexNode* first, int count, const uint16_t* words) {
  const HelpIndexNode* node = first;
  const HelpIndexNode* fallback = nullptr;
  int fallback_word = 0;
  int i = 0;
  while (i < count) {
    // A key 0 first in its level is that level's default, tried last.
    if (node != nullptr && node->key == 0 && fallback == nullptr) {
      fallback = node;
      fallback_word = i;
      node = node->nextSibling;
    }
    while (node != nullptr && node->key != words[i]) node = node->nextSibling;
    for (;;) {
      if (node != nullptr && i + 1 < count) node = node->firstChild;
      ++i;
      if (i < count || node != nullptr || fallback == nullptr) break;
      // The walk failed: the default stands in for the word where it was met.
      node = fallback;
      i = fallback_word;
      fallback = nullptr;
    }
  }
  return node;
}

int DecodeHelpTopic(HelpSource& source, const HelpCodeNode* root, char* buffer, int stride,
                    int maxLines) {
  if (root == nullptr || stride < 1 || maxLines < 1) return 0;
  BitReader bits(source);
  int line = 0;
  int column = 0;
  buffer[0] = 0;
  for (;;) {
    const HelpCodeNode* node = root;
    bool at_end = false;
    while (node->child[0] != nullptr || node->child[1] != nullptr) {
      int bit = 0;
      if (!bits.Peek(bit)) {
        at_end = true;
        break;
      }
      if (node->child[bit] == nullptr) break;  // the bit starts the next character
      bits.Consume();
      node = node->child[bit];
    }
    if (at_end) break;
    const uint8_t character = node->character;
    if (character == help_format::kTopicEnd || character == help_format::kTopicEndMark) break;
    if (character == help_format::kLineEnd) {
      buffer[line * stride + column] = 0;
      if (line + 1 >= maxLines) break;  // no room for another line: stop at the limit
      ++line;
      column = 0;
      buffer[line * stride] = 0;
      continue;
    }
    if (column >= stride - 1) break;  // a line longer than a buffer line: stop at the limit
    buffer[line * stride + column] = static_cast<char>(character);
    ++column;
  }
  buffer[line * stride + column] = 0;
  while (line >= 0 && buffer[line * stride] == 0) --line;
  return line + 1;
}

}  // namespace korvane
