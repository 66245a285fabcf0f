#include "tools/help/help_decompiler.h"

#include "tools/help/buffer_help_source.h"

namespace korvane {

namespace {

void CollectTopics(BufferHelpSource& source, const HelpTrees& trees, const HelpIndexNode* node,
                   std::vector<uint16_t>& path, std::vector<HelpTopic>& topics) {
  std::vector<char> lines(static_cast<size_t>(trees.lineCount) * help_format::kLineStride);
  for (; node != nullptr; node = node->nextSibling) {
    path.push_back(node->key);
    if (node->textOffset != 0 && source.SeekTo(node->textOffset)) {
      const int count = DecodeHelpTopic(source, trees.codeRoot, lines.data(),
                                        help_format::kLineStride, trees.lineCount);
      HelpTopic topic{path, {}, {}};
      for (int k = 0; k < count; ++k) {
        topic.text += &lines[static_cast<size_t>(k) * help_format::kLineStride];
        topic.text += '\n';
      }
      topics.push_back(std::move(topic));
    }
    CollectTopics(source, trees, node->firstChild, path, topics);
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
  CollectTopics(source, trees, trees.firstTopic, path, topics);
  return true;
}

}  // namespace korvane
