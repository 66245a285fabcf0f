/*
 * Turns one line of a key script into a step that the headless console can play: a key, a text, a
 * click, a sleep or a screen dump. ParseScriptLine trims the line and takes off a leading
 * `during`; ParsePlainLine then tries the forms in turn and leaves a single word for KeyOfName
 * last. The outcome is a step, an error text, or neither for a line with nothing to do; the
 * headless console prints an error and reads on. No state is kept from one line to the next.
 */
#include "platform/frontend/key_script.h"

#include <array>
#include <charconv>
#include <utility>
#include <vector>

#include "platform/frontend/cp437.h"
#include "platform/frontend/key_decoder.h"
#include "platform/words.h"

namespace platform {

namespace {

// Scan code in the high byte, character in the low one: Enter is 1Ch and 0Dh. Keys that type no
// character have 0 there. Names match exactly, case included.
constexpr std::array<std::pair<std::string_view, uint16_t>, 21> kNamedKeys = {{
    {"Enter", 0x1C0D},     {"Esc", 0x011B},       {"Tab", 0x0F09},
    {"Shift-Tab", 0x0F00}, {"Backspace", 0x0E08}, {"Ctrl-Backspace", 0x0E7F},
    {"Up", 0x4800},        {"Down", 0x5000},      {"Left", 0x4B00},
    {"Right", 0x4D00},     {"Home", 0x4700},      {"End", 0x4F00},
    {"PgUp", 0x4900},      {"PgDn", 0x5100},      {"Ins", 0x5200},
    {"Del", 0x5300},       {"Ctrl-Home", 0x7700}, {"Ctrl-End", 0x7500},
    {"Ctrl-PgUp", 0x8400}, {"Ctrl-PgDn", 0x7600}, {"Space", 0x3920},
}};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The whole text must be digits: an empty text, a sign, trailing letters or a value too big for
// `unsigned` all give nothing.
std::optional<unsigned> Number(std::string_view text) {
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The code page 437 form of UTF-8 text; characters the code page lacks are dropped.
std::string Cp437Text(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    uint8_t first = static_cast<uint8_t>(utf8[i]);
    size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    // The mask keeps the lead byte's payload: 1Fh, 0Fh or 07h for lengths 2, 3 and 4. C3h A9h
    // gives 3, then 3 << 6 | 29h = E9h.
    char32_t c = length == 1 ? first : first & (0x3F >> (length - 1));
    // The second bound stops at the text's end when the last sequence is cut short.
    for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    }
    i += length;
    if (auto code = UnicodeToCp437(c)) out += static_cast<char>(*code);
  }
  return out;
}

}  // namespace

std::optional<uint16_t> KeyOfName(std::string_view name) {
  for (const auto& [key_name, code] : kNamedKeys) {
    if (name == key_name) return code;
  }
  // F1..F10 plain, with Shift, Ctrl and Alt.
  static constexpr std::array<std::pair<std::string_view, uint8_t>, 4> kFunctionKeys = {
      {{"F", 0x3B}, {"Shift-F", 0x54}, {"Ctrl-F", 0x5E}, {"Alt-F", 0x68}}};
  // F1 to F10 have consecutive scan codes in each row, so Alt-F10 is 68h + 9 = 71h, code 7100h. A
  // bare "Alt-F" has no number and goes on to the letters below.
  for (const auto& [prefix, first_scan] : kFunctionKeys) {
    if (!StartsWith(name, prefix)) continue;
    auto number = Number(name.substr(prefix.size()));
    if (number && *number >= 1 && *number <= 10) {
      return static_cast<uint16_t>((first_scan + *number - 1) << 8);
    }
  }
  // The length check admits just one character behind the prefix.
  if ((StartsWith(name, "Alt-") && name.size() == 5) ||
      (StartsWith(name, "Ctrl-") && name.size() == 6)) {
    char letter = name.back();
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return std::nullopt;
    // Only the scan code is kept from the plain key. Alt leaves the character 0; Ctrl puts the
    // letter's place in the alphabet there, so Ctrl-C ends in 03h.
    uint16_t code = BiosKeyOfCharacter(static_cast<uint8_t>(letter));
    if (name[0] == 'A') return static_cast<uint16_t>(code & 0xFF00);
    return static_cast<uint16_t>((code & 0xFF00) | (letter - 'A' + 1));
  }
  return std::nullopt;
}

namespace {

// A line without `during` or leading blanks; only a text keeps blanks at its end.
ScriptLine ParsePlainLine(std::string_view line) {
  ScriptStep step;
  if (StartsWith(line, "text ") || line == "text") {
    step.kind = ScriptStep::Kind::kText;
    // A bare "text" is shorter than 5, where substr(5) would throw; it becomes a step that types
    // nothing.
    step.text = Cp437Text(line.size() > 5 ? line.substr(5) : std::string_view());
    return {step, ""};
  }
  // `words[0]` relies on the caller passing a line with something other than blanks in it.
  std::vector<std::string_view> words = SplitWords(line);
  if (words[0] == "screen" && words.size() == 1) {
    step.kind = ScriptStep::Kind::kScreen;
    return {step, ""};
  }
  if (words[0] == "sleep" && words.size() == 2) {
    if (auto ms = Number(words[1])) {
      step.kind = ScriptStep::Kind::kSleep;
      step.milliseconds = *ms;
      return {step, ""};
    }
  }
  if (words[0] == "click" && words.size() >= 3) {
    auto column = Number(words[1]);
    auto row = Number(words[2]);
    // The script counts columns and rows from 1, the step from 0: column 80 becomes 79. Testing
    // both numbers here is what lets them be dereferenced below.
    bool valid = column && row && *column >= 1 && *column <= 80 && *row >= 1 && *row <= 25;
    step.kind = ScriptStep::Kind::kClick;
    for (size_t i = 3; i < words.size(); ++i) {
      if (words[i] == "right") {
        step.right = true;
      } else if (words[i] == "shift") {
        step.shift = true;
      } else {
        valid = false;
      }
    }
    if (valid) {
      step.column = static_cast<uint8_t>(*column - 1);
      step.row = static_cast<uint8_t>(*row - 1);
      return {step, ""};
    }
  }
  if (words.size() == 1) {
    if (auto key = KeyOfName(words[0])) {
      step.kind = ScriptStep::Kind::kKey;
      step.key = *key;
      if (StartsWith(words[0], "Shift-")) step.shift_flags = 0x02;
      if (StartsWith(words[0], "Ctrl-")) step.shift_flags = 0x04;
      if (StartsWith(words[0], "Alt-")) step.shift_flags = 0x08;
      return {step, ""};
    }
  }
  return {std::nullopt, "unknown key script line: " + std::string(line)};
}

}  // namespace

ScriptLine ParseScriptLine(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  // Comes after the newline is gone, so that a CR LF ending loses both characters.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] == '#') return {};
  line = line.substr(start);
  // A text's blanks are typed as written, to the line's end.
  if (StartsWith(line, "text ")) return ParsePlainLine(line);
  line = line.substr(0, line.find_last_not_of(" \t") + 1);
  constexpr std::string_view kDuring = "during ";
  if (!StartsWith(line, kDuring)) return ParsePlainLine(line);
  // The trim above leaves a non-blank behind "during ", so the search always finds a position.
  ScriptLine during = ParsePlainLine(line.substr(line.find_first_not_of(' ', kDuring.size())));
  // A text or a sleep cannot be marked `during`; such a line is refused as a whole.
  if (during.step && (during.step->kind == ScriptStep::Kind::kKey ||
                      during.step->kind == ScriptStep::Kind::kClick ||
                      during.step->kind == ScriptStep::Kind::kScreen)) {
    during.step->during = true;
    return during;
  }
  return {std::nullopt, "unknown key script line: " + std::string(line)};
}

}  // namespace platform
