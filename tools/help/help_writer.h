#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/help/help_source.h"

namespace korvane {

// Builds the bytes of a help file holding `topics`: the header with N, the
// decoding tree of a Huffman code made for these texts, the topic index
// (each level ordered by key, so a key 0 comes first and serves as the
// level's default) and the compressed texts. Problems (no topics, a key path
// given twice) are appended to `errors`; false when there was any.
[[nodiscard]] bool BuildHelpFile(const std::vector<HelpTopic>& topics, std::vector<uint8_t>& file,
                                 std::vector<std::string>& errors);

}  // namespace korvane
