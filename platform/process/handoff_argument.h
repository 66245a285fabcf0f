#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a parent passes on the host command line to one of our own programs
// that it runs with the hand-off tail: the descriptor of the session's PC
// memory and the child's PSP segment. The DOS tail itself is at PSP:80h.
struct HandoffArgument {
  int memory_descriptor = -1;
  uint16_t psp = 0;
};

// "--korvane-machine=FD,PSP", FD in decimal and PSP in hexadecimal.
std::string FormatHandoffArgument(const HandoffArgument& handoff);
std::optional<HandoffArgument> ParseHandoffArgument(std::string_view argument);

}  // namespace platform
