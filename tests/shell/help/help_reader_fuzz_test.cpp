#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/help/help_trees.h"
#include "tools/help/buffer_help_source.h"
#include "tools/help/help_source.h"
#include "tools/help/help_writer.h"

namespace korvane {
namespace {

std::vector<uint8_t> SmallHelpFile() {
  std::vector<HelpTopic> topics;
  std::vector<std::string> errors;
  EXPECT_TRUE(
      ParseHelpSource("@ 0\nDefault text\n"
                      "@ 1\nThe ^main^ menu\n\nwith ~two~ paragraphs.\n"
                      "@ F2 '1'\nUse file manager\n"
                      "@ F2 '1' 80\nDirectory or filename\n"
                      "@ 58h 1 1\n───\nAttrib: purpose\n"
                      "@ 58h 1 2\nATTRIB [+R|-R] [d:][path]filename\n",
                      "small.txt", topics, errors));
  std::vector<uint8_t> file;
  EXPECT_TRUE(BuildHelpFile(topics, file, errors));
  return file;
}

// Reads a help file as the shell does and decodes every topic of its index
// into a line buffer of exactly N lines, so any read or write out of bounds
// shows up under the sanitizers. The walk of the index is bounded by the
// nodes a file of this size can hold.
void ReadEverything(const std::vector<uint8_t>& bytes) {
  BufferHelpSource source(bytes);
  HelpTrees trees{};
  if (!ReadHelpTrees(source, trees)) return;
  ASSERT_GT(trees.lineCount, 0);
  std::vector<char> lines(static_cast<size_t>(trees.lineCount) * 65);
  std::vector<const HelpIndexNode*> pending = {trees.firstTopic};
  size_t visited = 0;
  while (!pending.empty()) {
    const HelpIndexNode* node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    ASSERT_LE(++visited, bytes.size() / 14);
    if (node->textOffset != 0 && source.SeekTo(node->textOffset)) {
      const int count = DecodeHelpTopic(source, trees.codeRoot, lines.data(), 65, trees.lineCount);
      ASSERT_GE(count, 0);
      ASSERT_LE(count, trees.lineCount);
      for (int k = 0; k < count; ++k) ASSERT_LE(strlen(&lines[k * 65]), 64u);
    }
    pending.push_back(node->nextSibling);
    pending.push_back(node->firstChild);
  }
  const uint16_t paths[][3] = {{1, 0, 0}, {0x3C00, '1', 80}, {0x58, 1, 2}, {9, 9, 9}};
  for (const auto& path : paths) (void)FindHelpTopicIn(trees.firstTopic, 3, path);
}

TEST(HelpReaderFuzzTest, TruncatedFilesAreReadOrRefusedCleanly) {
  const std::vector<uint8_t> file = SmallHelpFile();
  for (size_t length = 0; length <= file.size(); ++length) {
    ReadEverything(std::vector<uint8_t>(file.begin(), file.begin() + length));
  }
}

TEST(HelpReaderFuzzTest, FilesWithOneChangedByteAreReadOrRefusedCleanly) {
  const std::vector<uint8_t> file = SmallHelpFile();
  for (size_t at = 0; at < file.size(); ++at) {
    for (uint8_t value :
         {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x21}, uint8_t{0xFF},
          static_cast<uint8_t>(file[at] ^ 0x80), static_cast<uint8_t>(file[at] ^ 0x01)}) {
      std::vector<uint8_t> damaged = file;
      damaged[at] = value;
      ReadEverything(damaged);
    }
  }
}

// Many bytes changed at once, by a fixed pseudo-random sequence, and each
// result cut at a pseudo-random length.
TEST(HelpReaderFuzzTest, FilesWithManyChangedBytesAreReadOrRefusedCleanly) {
  const std::vector<uint8_t> file = SmallHelpFile();
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> damaged = file;
    const int changes = 1 + static_cast<int>(next() % 12);
    for (int i = 0; i < changes; ++i) {
      damaged[next() % damaged.size()] = static_cast<uint8_t>(next());
    }
    if (next() % 4 == 0) damaged.resize(next() % damaged.size());
    ReadEverything(damaged);
  }
}

}  // namespace
}  // namespace korvane
