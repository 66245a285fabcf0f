/*
 * Translates between the 52-byte block of the configuration file and ShellConfig, without touching
 * the file itself. HasConfigStamp is to be asked first, since DecodeConfigBlock takes in the bytes
 * unchecked. Decoding leaves the two strings null and only reports which of them follow; the
 * caller reads them in. EncodeConfigBlock goes the other way and derives both flags from the
 * string pointers.
 */
#include <cstring>

#include "shell/config/config.h"

namespace korvane {

namespace {

using Block = ConfigBlock;

uint16_t Word(const Block& block, int offset) {
  // Low byte first: the bytes 34h 12h give 1234h.
  return static_cast<uint16_t>(block[offset] | block[offset + 1] << 8);
}

uint32_t DoubleWord(const Block& block, int offset) {
  return Word(block, offset) | static_cast<uint32_t>(Word(block, offset + 2)) << 16;
}

void PutWord(Block& block, int offset, uint16_t value) {
  block[offset] = static_cast<uint8_t>(value);
  block[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void PutDoubleWord(Block& block, int offset, uint32_t value) {
  PutWord(block, offset, static_cast<uint16_t>(value));
  PutWord(block, offset + 2, static_cast<uint16_t>(value >> 16));
}

// A template field into its buffer, ended at the longest length that the
// displays take, so that a file without a terminator cannot lead them on.
void CopyTemplate(char (&target)[config_file::kTemplateFieldSize], const Block& block, int offset,
                  int longest) {
  std::memcpy(target, block + offset, sizeof target);
  // For the date template the limit is 8, so characters 0-7 survive and target[8] becomes the
  // terminator.
  target[longest] = '\0';
}

}  // namespace

bool HasConfigStamp(const Block& block) {
  // Seven bytes take in the zero after the six characters, so a longer text that merely begins
  // with them does not match.
  return std::memcmp(block + config_file::kStampOffset, config_file::kStamp,
                     config_file::kStampTested) == 0;
}

ConfigStrings DecodeConfigBlock(const Block& block, ShellConfig& config) {
  using namespace config_file;
  std::memcpy(config.stamp, block + kStampOffset, sizeof config.stamp);
  config.extraText = nullptr;
  config.extraTextLength = 0;
  config.colorScheme = Word(block, kColorSchemeOffset);
  // The cast brings back the negative value: FFFFh in the file becomes -1, kDontSort.
  config.sortOrder = static_cast<int16_t>(Word(block, kSortOrderOffset));
  config.directoriesHidden = Word(block, kDirectoriesHiddenOffset);
  config.title = nullptr;
  CopyTemplate(config.dateTemplate, block, kDateTemplateOffset, kDateTemplateMax);
  config.twentyFourHour = Word(block, kTwentyFourHourOffset);
  CopyTemplate(config.timeTemplate, block, kTimeTemplateOffset, kTimeTemplateMax);
  config.selectionMarker = block[kSelectionMarkerOffset];
  config.menuMarker = block[kMenuMarkerOffset];
  config.minimumMemory = Word(block, kMinimumMemoryOffset);
  // Any non-zero flag counts, even one with only its upper word set.
  return {DoubleWord(block, kExtraTextFlagOffset) != 0, DoubleWord(block, kTitleFlagOffset) != 0};
}

void EncodeConfigBlock(const ShellConfig& config, Block& block) {
  using namespace config_file;
  std::memset(block, 0, sizeof block);
  // The stamp goes back as it was read, its untested eighth byte included.
  std::memcpy(block + kStampOffset, config.stamp, sizeof config.stamp);
  // The flag's old value is not kept: a file that held 5 here gets 1.
  PutDoubleWord(block, kExtraTextFlagOffset, config.extraText ? kStringPresent : 0);
  PutWord(block, kColorSchemeOffset, config.colorScheme);
  PutWord(block, kSortOrderOffset, static_cast<uint16_t>(config.sortOrder));
  PutWord(block, kDirectoriesHiddenOffset, config.directoriesHidden);
  PutDoubleWord(block, kTitleFlagOffset, config.title ? kStringPresent : 0);
  std::memcpy(block + kDateTemplateOffset, config.dateTemplate, kTemplateFieldSize);
  PutWord(block, kTwentyFourHourOffset, config.twentyFourHour);
  std::memcpy(block + kTimeTemplateOffset, config.timeTemplate, kTemplateFieldSize);
  block[kSelectionMarkerOffset] = config.selectionMarker;
  block[kMenuMarkerOffset] = config.menuMarker;
  PutWord(block, kMinimumMemoryOffset, config.minimumMemory);
}

}  // namespace korvane
