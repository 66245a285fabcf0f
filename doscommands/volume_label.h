#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "doscommands/fat_volume.h"

namespace korvane::dos_commands {

// Upper-cases a label that a user typed; empty when it holds a character
// that labels may not (* ? / \ | . , ; : + = < > [ ] ( ) & ^ ").
std::optional<std::string> CheckLabel(const std::string& typed);

// Puts `label` (at most 11 characters; empty: no label) into the root of
// the volume as its volume entry, and into a boot sector that has the
// extended record. The volume is flushed by the caller.
// False when the root has no free entry for a new label.
bool SetVolumeLabel(FatVolume& volume, const std::string& label);

}  // namespace korvane::dos_commands
