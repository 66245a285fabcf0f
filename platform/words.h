#pragma once

#include <string_view>
#include <vector>

namespace platform {

// The words of `text`, separated by blanks and tabs (a DOS tail split into a
// host program's arguments, a line of the key script).
std::vector<std::string_view> SplitWords(std::string_view text);

}  // namespace platform
