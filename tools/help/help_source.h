#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// One help text as the compiler and the decompiler see it.
// Invariants: `path` and every alias hold 1 to 10 words; `text` is code page
// 437, every line (at most 64 characters, no "!", no 00h) ended by 0Ah, no
// empty lines at its end.
struct HelpTopic {
  std::vector<uint16_t> path;
  std::string text;
  std::string origin;  // "file:line" of its header, for messages
  // Further key paths that lead to the same text.
  std::vector<std::vector<uint16_t>> aliases;
};

// The longest line a topic may have (the line buffer keeps 64 characters).
constexpr int kMaxHelpLine = 64;
// The most words a key path may have (the help-context stack keeps ten).
constexpr int kMaxHelpPath = 10;

// Reads the topics of one help source and appends them to `topics`.
//
// Source form (UTF-8):
//   @# a comment line
//   @ F2 '3' 123       a topic header: its key path, one word per item
//   @ F2 '3' 123 | 123 further key paths after "|" share the text
//   text lines ...     the topic's text, up to the next header
// Words: F1 to F10 for the function keys, 'c' for a character, a decimal
// number, or a hexadecimal number ending in h (58h). Trailing blanks and
// empty lines at a topic's end are dropped. Every problem is appended to
// `errors` as "name:line: message"; false when there was any.
[[nodiscard]] bool ParseHelpSource(std::string_view source, const std::string& name,
                                   std::vector<HelpTopic>& topics,
                                   std::vector<std::string>& errors);

// ParseHelpSource over the file at `path` ("path: cannot be read" when it
// cannot be opened).
[[nodiscard]] bool ParseHelpSourceFile(const std::string& path, std::vector<HelpTopic>& topics,
                                       std::vector<std::string>& errors);

// ParseHelpSourceFile over every .txt file of `directory`, in name order: the
// texts of the distribution, as the tests read them.
[[nodiscard]] bool ParseHelpSourceDirectory(const std::string& directory,
                                            std::vector<HelpTopic>& topics,
                                            std::vector<std::string>& errors);

// The source form of a key path word that ParseHelpSource reads back:
// F1-F10, a quoted digit or capital letter, or a decimal number.
[[nodiscard]] std::string HelpWordText(uint16_t word);

// The source text of topics: a header and the text lines of each.
[[nodiscard]] std::string FormatHelpSource(const std::vector<HelpTopic>& topics);

}  // namespace korvane
