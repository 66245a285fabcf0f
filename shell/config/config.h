#pragma once

#include <cstdint>

#include "shell/ui/video_adapter.h"

namespace korvane {

// The layout of KORVANE.CFG: a 52-byte block, little-endian, followed by up
// to two counted strings (length byte, characters, one zero byte): string A
// when the extra-text flag is non-zero, then the main menu title when the
// title flag is non-zero.
namespace config_file {
inline constexpr char kFileName[] = "KORVANE.CFG";
// Where a new KORVANE.CFG is written before it takes the name.
inline constexpr char kTemporaryName[] = "$$$.CFG";
constexpr uint16_t kBlockSize = 52;
// The block starts with these six characters and a zero byte; the eighth
// byte of the stamp field is not looked at.
inline constexpr char kStamp[] = "043090";
constexpr int kStampTested = 7;
constexpr int kStampOffset = 0;
constexpr int kStampSize = 8;
constexpr int kExtraTextFlagOffset = 8;
constexpr int kColorSchemeOffset = 12;
constexpr int kSortOrderOffset = 14;
constexpr int kDirectoriesHiddenOffset = 16;
constexpr int kTitleFlagOffset = 18;
constexpr int kDateTemplateOffset = 22;
constexpr int kTwentyFourHourOffset = 34;
constexpr int kTimeTemplateOffset = 36;
constexpr int kTemplateFieldSize = 12;
constexpr int kSelectionMarkerOffset = 48;
constexpr int kMenuMarkerOffset = 49;
constexpr int kMinimumMemoryOffset = 50;
// The longest templates that the date and time displays take.
constexpr int kDateTemplateMax = 8;
constexpr int kTimeTemplateMax = 6;
// What this shell writes into a flag whose string follows.
constexpr uint32_t kStringPresent = 1;
}  // namespace config_file

// The file manager's list orders; the setting holds 0-3 or kDontSort.
enum SortOrder : int16_t {
  kSortByName = 0,
  kSortByExtension = 1,
  kSortByDateTime = 2,
  kSortBySize = 3,
  kDontSort = -1,
};

// The settings of KORVANE.CFG as the shell holds them while it runs.
//
// Invariants once read: `stamp` is the block's first eight bytes;
// `extraText` and `title` are null when the file has no such string and
// otherwise zero-terminated blocks of their own from the memory manager; a
// null title counts as the empty title; string A is kept only to be written
// back unchanged, so it keeps its length (`extraTextLength` characters,
// which may include zero bytes); both templates are zero-terminated within their
// longest length (8 and 6 characters). Only the settings commands and the
// file manager's sort and show/hide commands change the block, each writing
// the file again at once.
struct ShellConfig {
  char stamp[config_file::kStampSize];
  char* extraText;
  uint8_t extraTextLength;
  uint16_t colorScheme;  // 1-5 as the file says (the active one may differ)
  int16_t sortOrder;
  uint16_t directoriesHidden;
  char* title;
  char dateTemplate[config_file::kTemplateFieldSize];
  uint16_t twentyFourHour;
  char timeTemplate[config_file::kTemplateFieldSize];
  uint8_t selectionMarker;
  uint8_t menuMarker;
  uint16_t minimumMemory;  // paragraphs free at start-up, at least
};

// The shell's one configuration; part of the working state.
ShellConfig& TheShellConfig();

// The main menu title of the configuration ("" when it has none).
[[nodiscard]] const char* MainMenuTitle();

// The display adapter that ReadConfig found.
[[nodiscard]] AdapterCode ConfiguredAdapter();

// The fixed block at the start of KORVANE.CFG, as its bytes.
using ConfigBlock = uint8_t[config_file::kBlockSize];

// Which counted strings follow a block, as its two flags say.
struct ConfigStrings {
  bool extraText;
  bool title;
};

// True when `block` starts with the stamp of a configuration.
[[nodiscard]] bool HasConfigStamp(const ConfigBlock& block);
// The block's fields into `config` (both string pointers left null, the
// templates cut to their longest length); returns what the flags say follows.
ConfigStrings DecodeConfigBlock(const ConfigBlock& block, ShellConfig& config);
// The block as the file holds it: each field at its offset, a flag non-zero
// exactly when its string is present.
void EncodeConfigBlock(const ShellConfig& config, ConfigBlock& block);

// Reads KORVANE.CFG from the program directory and puts what follows from it
// into effect: the adapter classified and its palette reset, the colour
// scheme and the date/time sort keys (the menus show the settings through
// ShowSettingsInMenus). 0 when the file does not open or
// lacks the stamp, else 1.
[[nodiscard]] int ReadConfig();

// Writes the configuration over KORVANE.CFG in the program directory. 0 when the file cannot
// be written (the DOS error has been reported; the settings in memory stay
// as they are), else 1.
int SaveConfig();

// Makes scheme `number` the one drawn: a colour scheme (1-3) becomes "Bold
// monochrome" on a monochrome adapter, a number outside 1-5 counts as 1.
void ActivateColorScheme(uint16_t number);

}  // namespace korvane
