#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// One line of the headless key script. Invariants: `key` is set for kKey;
// `text` holds the code page 437 characters of kText; `column` and `row`
// are 0-based cells for kClick. `during` marks a step done while the program
// works (a key, click or screen written `during STEP`).
struct ScriptStep {
  enum class Kind : uint8_t { kKey, kText, kClick, kSleep, kScreen };
  Kind kind = Kind::kKey;
  uint16_t key = 0;         // BIOS code
  uint8_t shift_flags = 0;  // what the key holds down (BIOS keyboard flags)
  std::string text;
  uint8_t column = 0;
  uint8_t row = 0;
  bool right = false;
  bool shift = false;
  unsigned milliseconds = 0;
  bool during = false;
};

// What a script line asks for: a step, nothing (blank lines and # comments),
// or an error text for a line that means nothing. The line end (CR LF) is
// not part of the line: a text's characters are the rest, blanks and all.
struct ScriptLine {
  std::optional<ScriptStep> step;
  std::string error;
};
ScriptLine ParseScriptLine(std::string_view line);

// The BIOS code of a key name such as "Enter", "Ctrl-PgUp", "Alt-X" or "F10".
std::optional<uint16_t> KeyOfName(std::string_view name);

}  // namespace platform
