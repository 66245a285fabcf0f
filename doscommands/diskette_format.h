#pragma once

#include <cstdint>

namespace korvane::dos_commands {

// FORMAT's exit codes, which the commands that format a diskette on the way
// answer with too.
constexpr int kFormatExitDone = 0;
constexpr int kFormatExitStopped = 3;
constexpr int kFormatExitFatal = 4;

// Formats the diskette in BIOS drive `drive` as media `index` (1-4) with
// Korvane's Format engine, saying so as FORMAT does ("Formatting 1.44M",
// "nn percent completed.", "Format complete." or why not); kQuick writes
// only a new system area on a diskette already of that format. An exit code.
enum class FormatKind : bool { kFull, kQuick };
int FormatDiskette(uint8_t drive, uint16_t index, FormatKind kind);

}  // namespace korvane::dos_commands
