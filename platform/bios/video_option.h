#pragma once

#include <string_view>

#include "platform/bios/bios.h"

namespace platform {

// The display that KORVANE_VIDEO names: "vga" (also when empty or unknown),
// "ega", "ega64", "cga", "mda", "hercules", "vga-mono", "ega-mono",
// "multitasker", optionally followed by ",compaq" for the ROM signature.
struct VideoOption {
  VideoAdapter adapter = VideoAdapter::kVga;
  bool compaq = false;
  bool unknown_word = false;  // the text held a word that names nothing
};
VideoOption ParseVideoOption(std::string_view text);

// Whether the adapter runs in the monochrome text mode 7 with its buffer at B000h.
bool IsMonochrome(VideoAdapter adapter);

}  // namespace platform
