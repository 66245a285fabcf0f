#include "tools/config/config_templates.h"

#include <cstring>

namespace korvane {

namespace {

// Markers that read well in code page 437: a check mark in front of
// selected items and files, a bullet in front of the active choice of an
// option pull-down.
constexpr uint8_t kCheckMark = 0xFB;
constexpr uint8_t kBullet = 0x07;

// What the shell needs free when it starts, in paragraphs: its menus, the
// help line buffer and the file lists of an ordinary session (32 KB).
constexpr uint16_t kMinimumMemory = 0x0800;

void AppendCountedString(std::vector<uint8_t>& bytes, const char* text, size_t length) {
  bytes.push_back(static_cast<uint8_t>(length));
  bytes.insert(bytes.end(), text, text + length);
  bytes.push_back(0);
}

}  // namespace

ShellConfig ConfigTemplate(ScreenKind kind) {
  ShellConfig config{};
  std::memcpy(config.stamp, config_file::kStamp, sizeof config_file::kStamp);
  config.colorScheme = kind == ScreenKind::kColor ? 1 : 4;
  config.sortOrder = kSortByName;
  config.directoriesHidden = 0;
  std::strcpy(config.dateTemplate, "mm/dd/yy");
  config.twentyFourHour = 0;
  // Hours, the separator that the clock blinks, minutes, the am/pm letter.
  std::strcpy(config.timeTemplate, "hh:mma");
  config.selectionMarker = kCheckMark;
  config.menuMarker = kBullet;
  config.minimumMemory = kMinimumMemory;
  return config;
}

std::vector<uint8_t> ConfigFileBytes(const ShellConfig& config) {
  uint8_t block[config_file::kBlockSize];
  EncodeConfigBlock(config, block);
  std::vector<uint8_t> bytes(block, block + sizeof block);
  if (config.extraText) AppendCountedString(bytes, config.extraText, config.extraTextLength);
  if (config.title) AppendCountedString(bytes, config.title, strnlen(config.title, 255));
  return bytes;
}

}  // namespace korvane
