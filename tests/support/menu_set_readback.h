#pragma once

#include <string>

namespace korvane::testing {

// Reads the menu set file `dos_name` in the host directory `directory` with
// the shell's own reader, on a machine of its own, and describes the tree
// field by field: one line an item, indented by depth,
// "kind name [= data]", and a submenu's title as "(title TEXT)" when it
// differs from its item's name. Empty when the reader refuses the file.
// The machine current before (if any) is not current afterwards.
std::string ReadSetBack(const std::string& directory, const std::string& dos_name);

// Whether the host file `path` decompiles to a description that compiles
// back to the very same bytes; the reason when not.
std::string DecompileRoundTripFault(const std::string& path);

}  // namespace korvane::testing
