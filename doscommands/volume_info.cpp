/*
 * Gathers a volume's label from its root directory and its serial number from the boot sector. The
 * two are read independently, and either stays empty when it cannot be found.
 */
#include "doscommands/volume_info.h"

#include <cstdio>
#include <vector>

#include "doscommands/diskette_sectors.h"
#include "doscommands/file_work.h"
#include "platform/dos/dos.h"

namespace korvane::dos_commands {

VolumeInfo ReadVolumeInfo(uint8_t drive) {
  VolumeInfo info;
  const std::string root{static_cast<char>('A' + drive), ':', '\\', '*', '.', '*'};
  auto labels = FindEntries(root, platform::kAttributeVolume);
  if (labels.ok()) {
    for (const FoundEntry& entry : labels.value) {
      if ((entry.attributes & platform::kAttributeVolume) == 0) continue;
      std::string label = entry.name;
      const size_t dot = label.find('.');
      // A label comes back split like a file name, so "KORVANED.ISK" becomes "KORVANEDISK".
      if (dot != std::string::npos) label.erase(dot, 1);
      info.label = label;
      break;
    }
  }
  if (auto sectors = DisketteSectors::Of(drive)) {
    std::vector<uint8_t> boot(512);
    if (sectors->Read(0, 1, boot.data()) == 0 && boot[0x26] == 0x29) {
      // The number is stored low byte first: 4D 3C 2B 1A gives 0x1A2B3C4D, which SerialText prints
      // as "1A2B-3C4D".
      info.serial = uint32_t{boot[0x27]} | uint32_t{boot[0x28]} << 8 | uint32_t{boot[0x29]} << 16 |
                    uint32_t{boot[0x2A]} << 24;
    }
  }
  return info;
}

std::string SerialText(uint32_t serial) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%04X", serial >> 16, serial & 0xFFFF);
  return text;
}

}  // namespace korvane::dos_commands
