#pragma once

#include <cstdint>

namespace korvane {

// Layout figures of KORVANE.HLP that the reader and the help compiler share.
namespace help_format {
constexpr int kHeaderSize = 17;         // bytes before the decoding tree
constexpr int kLineCountOffset = 13;    // N, the lines of the line buffer
constexpr int kCodeNodeSize = 17;       // one decoding-tree node
constexpr int kCodeChild0Offset = 4;    // non-zero: the node has a 0-child
constexpr int kCodeChild1Offset = 8;    // non-zero: the node has a 1-child
constexpr int kCodeCharOffset = 12;     // the character of a leaf
constexpr int kIndexGapSize = 2;        // bytes between the two trees
constexpr int kIndexNodeSize = 14;      // one topic-index node
constexpr int kIndexChildOffset = 0;    // non-zero: the node has children
constexpr int kIndexSiblingOffset = 4;  // non-zero: a sibling follows
constexpr int kIndexKeyOffset = 8;      // the 16-bit key
constexpr int kIndexTextOffset = 10;    // 32-bit offset of the text, 0 = none
constexpr int kLineStride = 65;         // 64 characters and a terminating zero
constexpr uint8_t kTopicEnd = 0x00;     // ends a topic, as "!" does
constexpr uint8_t kTopicEndMark = '!';
constexpr uint8_t kLineEnd = 0x0A;
// The deepest decoding tree a file may hold: a prefix code over 256 byte
// values never needs longer codes. A deeper tree only comes from a damaged
// file, and refusing it keeps the reader's work stack bounded.
constexpr int kMaxCodeDepth = 256;
// The deepest index a file may hold: a lookup follows at most as many words
// as the help-context stack keeps.
constexpr int kMaxIndexDepth = 10;
}  // namespace help_format

// One node of the decoding tree. A node without children is a leaf and
// stands for `character`; a node with children is walked one bit at a time
// (a missing child means the walk ends at this node, whose character is then
// decoded).
struct HelpCodeNode {
  HelpCodeNode* child[2];
  uint8_t character;
};

// One node of the topic index. The nodes of one level form a chain through
// `nextSibling`; `firstChild` leads to the level of the next word.
// `textOffset` counts from the start of the file; 0 = no text here.
struct HelpIndexNode {
  HelpIndexNode* firstChild;
  HelpIndexNode* nextSibling;
  uint16_t key;
  uint32_t textOffset;
};

// Where the help reader gets its bytes and its nodes from: the shell's open
// help file and memory manager, or a byte buffer in the tools and tests.
class HelpSource {
 public:
  virtual ~HelpSource() = default;
  // Reads `count` bytes at the current position; false when fewer were there.
  [[nodiscard]] virtual bool Read(uint8_t* buffer, uint16_t count) = 0;
  // The next byte of a topic's bit stream; false at the end of the file or
  // after a read failure.
  [[nodiscard]] virtual bool NextByte(uint8_t& byte) = 0;
  // Moves the position to `offset` from the start of the file.
  [[nodiscard]] virtual bool SeekTo(uint32_t offset) = 0;
  // A zero-filled block of `size` bytes for one tree node.
  [[nodiscard]] virtual void* NewNode(uint16_t size) = 0;
};

// What the start of a help file holds. Both trees are complete when
// ReadHelpTrees succeeded.
struct HelpTrees {
  uint16_t lineCount;  // N: the lines of the line buffer
  HelpCodeNode* codeRoot;
  HelpIndexNode* firstTopic;
};

// Reads the header and both trees from the start of the file. False for a
// file that ends inside them, has N = 0 or trees deeper than the format
// allows; the nodes read whole stay linked (an index only behind a whole
// header and code tree), so a cut index still finds the topics before the cut.
[[nodiscard]] bool ReadHelpTrees(HelpSource& source, HelpTrees& trees);

// Looks the words up in the index that starts at `first`, with a key 0 on
// the first node of a level standing in for any word of that level that has
// no key of its own. The node found, or null.
[[nodiscard]] const HelpIndexNode* FindHelpTopicIn(const HelpIndexNode* first, int count,
                                                   const uint16_t* words);

// Decodes the topic that starts at the source's position into `buffer`,
// line k at byte stride * k, at most `maxLines` lines of at most stride - 1
// characters. Decoding stops at the topic's end, at the end of the file, or
// at either limit. Returns the number of lines up to the last non-empty one.
int DecodeHelpTopic(HelpSource& source, const HelpCodeNode* root, char* buffer, int stride,
                    int maxLines);

}  // namespace korvane
