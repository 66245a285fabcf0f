#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shell/help/help_trees.h"

namespace korvane {

// A help file held in memory, read the way the shell reads its open help
// file; nodes live as long as the source.
// Invariant: position <= bytes.size().
class BufferHelpSource : public HelpSource {
 public:
  explicit BufferHelpSource(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  bool Read(uint8_t* buffer, uint16_t count) override;
  bool NextByte(uint8_t& byte) override;
  bool SeekTo(uint32_t offset) override;
  void* NewNode(uint16_t size) override;

 private:
  const std::vector<uint8_t>& bytes_;
  size_t position_ = 0;
  std::vector<std::unique_ptr<uint64_t[]>> nodes_;
};

}  // namespace korvane
