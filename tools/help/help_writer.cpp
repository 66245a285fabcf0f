#include "tools/help/help_writer.h"

#include <algorithm>
#include <map>
#include <memory>

#include "shell/help/help_trees.h"
#include "tools/help/huffman.h"

namespace korvane {

namespace {

// One node of the index while it is built: the children ordered by key.
struct IndexEntry {
  int topic = -1;
  std::map<uint16_t, std::unique_ptr<IndexEntry>> children;
};

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

size_t CountNodes(const IndexEntry& entry) {
  size_t count = 0;
  for (const auto& [key, child] : entry.children) count += 1 + CountNodes(*child);
  return count;
}

// The topics in the order in which the index's pre-order walk first meets
// them, so the texts follow the index in that order; a text that several
// paths share is stored once.
void TopicOrder(const IndexEntry& entry, std::vector<bool>& placed, std::vector<int>& order) {
  for (const auto& [key, child] : entry.children) {
    if (child->topic >= 0 && !placed[child->topic]) {
      placed[child->topic] = true;
      order.push_back(child->topic);
    }
    TopicOrder(*child, placed, order);
  }
}

// Writes the children of `entry` as one level: each node followed by its
// first child's serialisation, then by its next sibling's.
void WriteLevel(const IndexEntry& entry, const std::vector<uint32_t>& offsets,
                std::vector<uint8_t>& out) {
  for (auto it = entry.children.begin(); it != entry.children.end(); ++it) {
    const IndexEntry& node = *it->second;
    const size_t at = out.size();
    out.resize(at + help_format::kIndexNodeSize, 0);
    if (!node.children.empty()) out[at + help_format::kIndexChildOffset] = 1;
    if (std::next(it) != entry.children.end()) out[at + help_format::kIndexSiblingOffset] = 1;
    Put16(out, at + help_format::kIndexKeyOffset, it->first);
    Put32(out, at + help_format::kIndexTextOffset, node.topic >= 0 ? offsets[node.topic] : 0);
    WriteLevel(node, offsets, out);
  }
}

std::string PathText(const std::vector<uint16_t>& path) {
  std::string text;
  for (uint16_t word : path) text += (text.empty() ? "" : " ") + HelpWordText(word);
  return text;
}

}  // namespace

bool BuildHelpFile(const std::vector<HelpTopic>& topics, std::vector<uint8_t>& file,
                   std::vector<std::string>& errors) {
  if (topics.empty()) {
    errors.push_back("no topics to compile");
    return false;
  }
  IndexEntry index;
  bool duplicate = false;
  for (size_t t = 0; t < topics.size(); ++t) {
    std::vector<const std::vector<uint16_t>*> paths = {&topics[t].path};
    for (const auto& alias : topics[t].aliases) paths.push_back(&alias);
    for (const std::vector<uint16_t>* path : paths) {
      IndexEntry* entry = &index;
      for (uint16_t word : *path) {
        auto& child = entry->children[word];
        if (!child) child = std::make_unique<IndexEntry>();
        entry = child.get();
      }
      if (entry->topic >= 0) {
        errors.push_back(topics[t].origin + ": the key path " + PathText(*path) +
                         " was given before, at " + topics[entry->topic].origin);
        duplicate = true;
        continue;
      }
      entry->topic = static_cast<int>(t);
    }
  }
  if (duplicate) return false;

  // Every text ends with the end character 00h.
  std::array<uint64_t, 256> counts{};
  int most_line_ends = 0;
  for (const HelpTopic& topic : topics) {
    for (char byte : topic.text) ++counts[static_cast<uint8_t>(byte)];
    ++counts[help_format::kTopicEnd];
    most_line_ends = std::max(
        most_line_ends, static_cast<int>(std::count(topic.text.begin(), topic.text.end(), '\n')));
  }
  const HuffmanCode code = BuildHuffmanCode(counts);
  const std::vector<uint8_t> code_tree = SerializeCodeTree(code);

  std::vector<int> order;
  std::vector<bool> placed(topics.size(), false);
  TopicOrder(index, placed, order);
  std::vector<std::vector<uint8_t>> texts(topics.size());
  std::vector<uint32_t> offsets(topics.size(), 0);
  size_t position = help_format::kHeaderSize + code_tree.size() + help_format::kIndexGapSize +
                    CountNodes(index) * help_format::kIndexNodeSize;
  for (int t : order) {
    std::vector<uint8_t> bytes(topics[t].text.begin(), topics[t].text.end());
    bytes.push_back(help_format::kTopicEnd);
    texts[t] = EncodeBits(code, bytes);
    offsets[t] = static_cast<uint32_t>(position);
    position += texts[t].size();
  }

  // The line buffer needs one line more than the most line ends of a topic.
  file.assign(help_format::kHeaderSize, 0);
  static constexpr char kStamp[] = "KORVANE HELP";
  std::copy(kStamp, kStamp + sizeof kStamp - 1, file.begin());
  Put16(file, help_format::kLineCountOffset, static_cast<uint16_t>(most_line_ends + 1));
  file.insert(file.end(), code_tree.begin(), code_tree.end());
  file.resize(file.size() + help_format::kIndexGapSize, 0);
  WriteLevel(index, offsets, file);
  for (int t : order) file.insert(file.end(), texts[t].begin(), texts[t].end());
  return true;
}

}  // namespace korvane
