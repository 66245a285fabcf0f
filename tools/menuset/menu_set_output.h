#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// Writes the menu set described by `text` (see ParseMenuSetSource) as the
// file `dos_name` in the host directory `directory`, through the shell's own
// writer on a machine of its own whose drive C: is that directory. False,
// with the faults in `errors`, when the description is wrong or the file
// cannot be written. No machine may be current while it runs, and none is
// current afterwards.
[[nodiscard]] bool WriteMenuSetFile(const std::string& directory, const std::string& dos_name,
                                    const std::string& text, const std::string& source_name,
                                    std::vector<std::string>& errors);

// The bytes of the menu set described by `text`, written as
// WriteMenuSetFile writes it (in a scratch directory of its own); nothing,
// with the faults in `errors`, when it cannot be.
[[nodiscard]] std::optional<std::vector<uint8_t>> CompileMenuSet(const std::string& text,
                                                                 const std::string& source_name,
                                                                 std::vector<std::string>& errors);

}  // namespace korvane
