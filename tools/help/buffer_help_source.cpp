/*
 * Serves reads of a help file from a byte vector through one shared position, which reads advance
 * and seeks set.
 */
#include "tools/help/buffer_help_source.h"

#include <algorithm>

namespace korvane {

bool BufferHelpSource::Read(uint8_t* buffer, uint16_t count) {
  // With 3 bytes left and a count of 5, copies 3, moves to the end and returns false.
  const size_t available = std::min<size_t>(count, bytes_.size() - position_);
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), available, buffer);
  position_ += available;
  return available == count;
}

bool BufferHelpSource::NextByte(uint8_t& byte) {
  if (position_ >= bytes_.size()) return false;
  byte = bytes_[position_++];
  return true;
}

bool BufferHelpSource::SeekTo(uint32_t offset) {
  // DOS lets a file position pass the end; reading from there finds nothing.
  position_ = std::min<size_t>(offset, bytes_.size());
  return true;
}

void* BufferHelpSource::NewNode(uint16_t size) {
  // Rounds up to whole 8-byte words, which start zeroed: size 17 gives 24 / 8 = 3 words.
  nodes_.push_back(std::make_unique<uint64_t[]>((size + 7u) / 8u));
  return nodes_.back().get();
}

}  // namespace korvane
