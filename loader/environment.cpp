#include "loader/environment.h"

#include <cstring>

namespace korvane {
namespace {

// An environment block never exceeds 32 KB; nothing is read beyond that.
constexpr uint32_t kEnvironmentLimit = 0x8000;

// The offset behind the NUL that ends the string at `offset`, or the limit.
uint32_t SkipString(const char* block, uint32_t offset) {
  while (offset < kEnvironmentLimit && block[offset] != '\0') ++offset;
  return offset + 1;
}

}  // namespace

const char* FindEnvironmentValue(platform::PcMemory& memory, uint16_t segment, const char* prefix) {
  const char* block = reinterpret_cast<const char*>(memory.At(segment, 0));
  const size_t prefix_length = std::strlen(prefix);
  uint32_t offset = 0;
  while (offset < kEnvironmentLimit && block[offset] != '\0') {
    if (std::strncmp(block + offset, prefix, prefix_length) == 0) {
      return block + offset + prefix_length;
    }
    offset = SkipString(block, offset);
  }
  return nullptr;
}

const char* EnvironmentProgramPath(platform::PcMemory& memory, uint16_t segment) {
  const char* block = reinterpret_cast<const char*>(memory.At(segment, 0));
  uint32_t offset = 0;
  while (offset < kEnvironmentLimit && block[offset] != '\0') offset = SkipString(block, offset);
  // Behind the empty string: a word with the count of strings that follow.
  offset += 3;
  if (offset >= kEnvironmentLimit) return nullptr;
  return block + offset;
}

}  // namespace korvane
