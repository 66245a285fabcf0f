#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/help/help_source.h"

namespace korvane {

// Reads a help file back into its topics, decoding each text as the shell
// does: every index node with a text offset, in index order. False, with a
// message in `error`, when the header or a tree is damaged.
[[nodiscard]] bool ReadHelpFileTopics(const std::vector<uint8_t>& file,
                                      std::vector<HelpTopic>& topics, std::string& error);

}  // namespace korvane
