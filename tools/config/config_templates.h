#pragma once

#include <cstdint>
#include <vector>

#include "shell/config/config.h"

namespace korvane {

// The two configurations that the installer copies as KORVANE.CFG: one for
// colour screens (scheme "Cyan and blue") and one for monochrome screens
// ("Bold monochrome"). Both sort by name, show directories, have no main
// menu title and no string A.
enum class ScreenKind { kColor, kMonochrome };
[[nodiscard]] ShellConfig ConfigTemplate(ScreenKind kind);

// The bytes of a configuration file: the block, then string A and the
// title as counted strings where the configuration holds them.
[[nodiscard]] std::vector<uint8_t> ConfigFileBytes(const ShellConfig& config);

}  // namespace korvane
