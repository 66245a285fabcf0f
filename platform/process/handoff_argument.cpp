/*
 * Writes and reads back the one host argument that carries a HandoffArgument to a child program;
 * parsing gives nullopt unless both fields are complete and in range.
 */
#include "platform/process/handoff_argument.h"

#include <charconv>

namespace platform {

namespace {
constexpr std::string_view kPrefix = "--korvane-machine=";
}

std::string FormatHandoffArgument(const HandoffArgument& handoff) {
  // A 16-bit value takes at most four hex digits. to_chars adds no NUL, so its end pointer bounds
  // the text.
  char psp[8];
  auto end = std::to_chars(psp, psp + sizeof psp, handoff.psp, 16).ptr;
  return std::string(kPrefix) + std::to_string(handoff.memory_descriptor) + "," +
         std::string(psp, end);
}

std::optional<HandoffArgument> ParseHandoffArgument(std::string_view argument) {
  if (!argument.starts_with(kPrefix)) return std::nullopt;
  argument.remove_prefix(kPrefix.size());
  size_t comma = argument.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  HandoffArgument handoff;
  std::string_view fd = argument.substr(0, comma);
  std::string_view psp = argument.substr(comma + 1);
  auto [fd_end, fd_error] =
      std::from_chars(fd.data(), fd.data() + fd.size(), handoff.memory_descriptor);
  auto [psp_end, psp_error] = std::from_chars(psp.data(), psp.data() + psp.size(), handoff.psp, 16);
  // from_chars stops quietly at a character it can't use, so each end pointer must reach the end
  // of its field: "5x" is refused. A PSP of 12345 overflows 16 bits and sets the error code.
  if (fd.empty() || psp.empty() || fd_error != std::errc() || psp_error != std::errc() ||
      fd_end != fd.data() + fd.size() || psp_end != psp.data() + psp.size() ||
      handoff.memory_descriptor < 0 || handoff.psp == 0) {
    return std::nullopt;
  }
  return handoff;
}

}  // namespace platform
