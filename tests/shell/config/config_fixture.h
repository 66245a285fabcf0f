#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/config/config.h"
#include "shell/services/dos_services.h"
#include "shell/services/shell_state.h"
#include "tests/support/dialog_screen.h"
#include "tests/support/scratch_directory.h"

namespace korvane::testing {

// The fields of a configuration file as a test writes them, byte by byte at
// the offsets of the format (independently of the shell's encoder).
struct ConfigFields {
  std::string stamp = std::string("043090\0\0", 8);
  uint16_t colorScheme = 1;
  uint16_t sortOrder = 0;
  uint16_t directoriesHidden = 0;
  std::string dateTemplate = "mm/dd/yy";
  uint16_t twentyFourHour = 0;
  std::string timeTemplate = "hh:mma";
  uint8_t selectionMarker = 0xFB;
  uint8_t menuMarker = 0x07;
  uint16_t minimumMemory = 0x0800;
  std::optional<std::string> extraText;
  std::optional<std::string> title;
};

inline void PutLittleEndian(std::vector<uint8_t>& bytes, size_t offset, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void AppendCounted(std::vector<uint8_t>& bytes, const std::string& text) {
  bytes.push_back(static_cast<uint8_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

// The bytes of a configuration file with `fields`; a present string's flag
// holds 1, as the shell writes it.
inline std::vector<uint8_t> ConfigBytes(const ConfigFields& fields) {
  std::vector<uint8_t> bytes(52, 0);
  std::copy(fields.stamp.begin(), fields.stamp.begin() + 8, bytes.begin());
  PutLittleEndian(bytes, 8, fields.extraText ? 1 : 0, 4);
  PutLittleEndian(bytes, 12, fields.colorScheme, 2);
  PutLittleEndian(bytes, 14, fields.sortOrder, 2);
  PutLittleEndian(bytes, 16, fields.directoriesHidden, 2);
  PutLittleEndian(bytes, 18, fields.title ? 1 : 0, 4);
  std::copy(fields.dateTemplate.begin(), fields.dateTemplate.end(), bytes.begin() + 22);
  PutLittleEndian(bytes, 34, fields.twentyFourHour, 2);
  std::copy(fields.timeTemplate.begin(), fields.timeTemplate.end(), bytes.begin() + 36);
  bytes[48] = fields.selectionMarker;
  bytes[49] = fields.menuMarker;
  PutLittleEndian(bytes, 50, fields.minimumMemory, 2);
  if (fields.extraText) AppendCounted(bytes, *fields.extraText);
  if (fields.title) AppendCounted(bytes, *fields.title);
  return bytes;
}

// The shell's screen and memory set up as at the point of start-up where the
// configuration is read: drive C: is a scratch directory that is also the
// program directory (C:\), on the display adapter `video`.
class ConfigTest : public ::testing::Test {
 protected:
  explicit ConfigTest(const std::string& video = "vga") : screen_(Options(video)) {
    InstallHandlers();
    std::snprintf(TheShell().programDirectory, sizeof TheShell().programDirectory, "C:\\");
  }
  ~ConfigTest() override { RestoreHandlers(); }

  platform::MachineOptions Options(const std::string& video) {
    platform::MachineOptions options;
    options.drives = "C=" + dir_.path();
    options.host_directory = dir_.path();
    options.program_directory = dir_.path();
    options.video = video;
    return options;
  }

  void WriteConfig(const std::vector<uint8_t>& bytes) {
    dir_.WriteFile("KORVANE.CFG", std::string(bytes.begin(), bytes.end()));
  }
  std::vector<uint8_t> ConfigOnDisk() const {
    const std::string text = dir_.ReadFile("KORVANE.CFG");
    return {text.begin(), text.end()};
  }

  ScratchDirectory dir_;
  DialogScreen screen_;
};

}  // namespace korvane::testing
