/*
 * Rebuilds a topic list from the bytes of a help file. The trees are read first, because decoding
 * a text needs the code tree and the line count; then a recursive walk of the index decodes each
 * text it meets. The walk shares one path, which grows and shrinks with the depth, and a map from
 * text offset to topic number.
 */
#include "tools/help/help_decompiler.h"

#include <map>

#include "tools/help/buffer_help_source.h"

namespace korvane {

namespace {

// The topics of the index in pre-order; a text that several nodes lead to
// is one topic, with the later paths as its aliases.
void CollectTopics(BufferHelpSource& source, const HelpTrees& trees, const HelpIndexNode* node,
                   std::vector<uint16_t>& path, std::map<uint32_t, size_t>& by_offset,
                   std::vector<HelpTopic>& topics) {
  std::vector<char> lines(static_cast<size_t>(trees.lineCount) * help_format::kLineStride);
  for (; node != nullptr; node = node->nextSibling) {
    path.push_back(node->key);
    // If the nodes for paths 1 and 2 3 hold the same offset, the second adds alias 2 3 to the
    // first's topic and decodes nothing.
    const auto known = by_offset.find(node->textOffset);
    if (known != by_offset.end()) {
      topics[known->second].aliases.push_back(path);
    } else if (node->textOffset != 0 && source.SeekTo(node->textOffset)) {
      // Recorded before the push below, so the size is the number the new topic will get, even if
      // `topics` was not empty at the start.
      by_offset[node->textOffset] = topics.size();
      const int count = DecodeHelpTopic(source, trees.codeRoot, lines.data(),
                                        help_format::kLineStride, trees.lineCount);
      HelpTopic topic{path, {}, {}, {}};
      for (int k = 0; k < count; ++k) {
        topic.text += &lines[static_cast<size_t>(k) * help_format::kLineStride];
        topic.text += '\n';
      }
      topics.push_back(std::move(topic));
    }
    // Runs for nodes without a text as well, since their descendants may have one.
    CollectTopics(source, trees, node->firstChild, path, by_offset, topics);
    path.pop_back();
  }
}

}  // namespace

bool ReadHelpFileTopics(const std::vector<uint8_t>& file, std::vector<HelpTopic>& topics,
                        std::string& error) {
  BufferHelpSource source(file);
  HelpTrees trees{};
  if (!ReadHelpTrees(source, trees)) {
    error = "the header or a tree of the help file is damaged";
    return false;
  }
  std::vector<uint16_t> path;
  std::map<uint32_t, size_t> by_offset;
  CollectTopics(source, trees, trees.firstTopic, path, by_offset, topics);
  return true;
}

}  // namespace korvane
