/*
 * Splits a comma-separated option text into words, sets a VideoOption from them, and tells which
 * adapters count as monochrome.
 */
#include "platform/bios/video_option.h"

#include <array>
#include <utility>

namespace platform {

VideoOption ParseVideoOption(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, VideoAdapter>, 9> kNames = {{
      {"vga", VideoAdapter::kVga},
      {"ega", VideoAdapter::kEga},
      {"ega64", VideoAdapter::kEga64},
      {"cga", VideoAdapter::kCga},
      {"mda", VideoAdapter::kMda},
      {"hercules", VideoAdapter::kHercules},
      {"vga-mono", VideoAdapter::kVgaMono},
      {"ega-mono", VideoAdapter::kEgaMono},
      {"multitasker", VideoAdapter::kMultitasker},
  }};
  VideoOption option;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view word = text.substr(0, comma);
    // Without a comma the rest becomes empty, which ends the loop. A trailing comma, as in "cga,",
    // also leaves nothing behind and sets no unknown_word.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (word == "compaq") {
      option.compaq = true;
      continue;
    }
    bool known = false;
    for (const auto& [name, adapter] : kNames) {
      if (word != name) continue;
      // A later adapter word overrides an earlier one, so "ega,mda" yields kMda; an unknown word
      // leaves the adapter as it was.
      option.adapter = adapter;
      known = true;
    }
    if (!known) option.unknown_word = true;
  }
  return option;
}

bool IsMonochrome(VideoAdapter adapter) {
  return adapter == VideoAdapter::kMda || adapter == VideoAdapter::kHercules ||
         adapter == VideoAdapter::kVgaMono || adapter == VideoAdapter::kEgaMono;
}

}  // namespace platform
