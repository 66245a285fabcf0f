#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// How a name or data string is spelt in a menu set description. A text is
// written as it is unless that would read back differently: an empty text,
// one with blanks at either end, one that starts with a double quote, one
// holding " = " (when it stands before the " = " of its line) or a control
// character is put in double quotes, with \" \\ and \xHH inside.
enum class FieldPlace { kName, kData };
[[nodiscard]] std::string SpellField(std::string_view text, FieldPlace place);

// Reads a quoted field from the start of `text`, leaving `text` behind its
// closing quote; nothing when the quotes are not closed or an escape is bad.
[[nodiscard]] std::optional<std::string> ReadQuotedField(std::string_view& text);

}  // namespace korvane
