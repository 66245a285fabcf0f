/*
 * Keeps the session's DOS state directly in PC memory at fixed offsets, so nothing is cached in
 * the object and programs sharing that memory see each other's changes. Boot must run before the
 * other values mean anything; booted tells whether it has.
 */
#include "platform/dos/kernel_data.h"

#include <cstring>

namespace platform {
namespace {
constexpr char kSignature[4] = {'K', 'V', 'D', 'K'};
constexpr uint16_t kDirectories = 0x10;
constexpr uint16_t kSlot = 64;
}  // namespace

bool KernelData::booted() {
  return std::memcmp(memory_.At(kSegment, 0), kSignature, 4) == 0;
}

void KernelData::Boot(uint8_t current_drive) {
  // Clears header and all 26 slots, 16 + 26 * 64 = 1680 bytes, which also restarts the handler
  // counter at 0.
  std::memset(memory_.At(kSegment, 0), 0, kDirectories + 26 * kSlot);
  std::memcpy(memory_.At(kSegment, 0), kSignature, 4);
  set_current_drive(current_drive);
}

uint16_t KernelData::NextHandlerNumber() {
  uint16_t n = memory_.ReadWord(kSegment, 6);
  memory_.WriteWord(kSegment, 6, static_cast<uint16_t>(n + 1));
  return n;
}

std::string KernelData::directory(uint8_t drive) {
  const char* slot = reinterpret_cast<const char*>(
      memory_.At(kSegment, static_cast<uint16_t>(kDirectories + drive * kSlot)));
  // The length is bounded, so a slot that a program filled without a NUL cannot run into the next
  // drive's.
  return std::string(slot, strnlen(slot, kSlot - 1));
}

void KernelData::set_directory(uint8_t drive, const std::string& directory) {
  char* slot = reinterpret_cast<char*>(
      memory_.At(kSegment, static_cast<uint16_t>(kDirectories + drive * kSlot)));
  // Clearing first removes the tail of a longer old name; copying at most 63 bytes keeps the final
  // NUL.
  std::memset(slot, 0, kSlot);
  std::memcpy(slot, directory.data(), std::min<size_t>(directory.size(), kDirectoryLength));
}

}  // namespace platform
