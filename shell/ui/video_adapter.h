#pragma once

#include <cstdint>

namespace korvane {

// The display adapter as detection classifies it. Codes above 0 are colour
// adapters, whose buffer is at B800h; the others are monochrome, at B000h.
using AdapterCode = int16_t;
namespace adapter {
constexpr AdapterCode kEgaMono = -4;
constexpr AdapterCode kVgaMono = -3;
constexpr AdapterCode kHercules = -2;
constexpr AdapterCode kUnknownMono = -1;
constexpr AdapterCode kMda = 0;
constexpr AdapterCode kMultitasker = 1;  // a multitasker's own screen buffer
constexpr AdapterCode kVga = 2;
constexpr AdapterCode kEga64 = 3;
constexpr AdapterCode kEga = 4;
constexpr AdapterCode kCga = 5;
constexpr AdapterCode kUnknownColor = 6;
}  // namespace adapter

// Finds out which adapter is fitted, through the video BIOS and the
// adapters' ports, and points the video state at the buffer to write.
AdapterCode DetectAdapter();

// Sets up the screen at every start of the shell: the memory manager, the
// window pool, detection, the cursor shapes (the underline selected and the
// cursor hidden) and snow avoidance. Returns the adapter found.
AdapterCode InitVideo();

// Puts the adapter's palette, or a CGA's mode and colour registers, back to
// what the shell's attributes expect.
void ResetPalette(AdapterCode code);

}  // namespace korvane
