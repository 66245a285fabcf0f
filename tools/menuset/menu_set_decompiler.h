#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// Describes the menu set file `bytes` in the text form that
// ParseMenuSetSource reads (state lines where the shell left its screen's
// state in the file). False, with the reason in `error`, when the bytes are
// no menu set or hold what the text form cannot say (an item without a
// name, an item type the shell does not know).
[[nodiscard]] bool DecompileMenuSet(const std::vector<uint8_t>& bytes, std::string& text,
                                    std::string& error);

}  // namespace korvane
