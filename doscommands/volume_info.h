#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvane::dos_commands {

// What DOS says of a disk's volume: its label (the root's volume entry,
// without the dot DOS keeps out of it) and the serial number that a boot
// sector with the extended record holds.
struct VolumeInfo {
  std::optional<std::string> label;
  std::optional<uint32_t> serial;
};
VolumeInfo ReadVolumeInfo(uint8_t drive);

// "1A2B-3C4D".
std::string SerialText(uint32_t serial);

}  // namespace korvane::dos_commands
