#pragma once

#include <cstdint>

namespace korvane {

// One key as the shell handles it. A key with a character code is that code
// with the high byte 0; a key without one (function, cursor and Alt keys) is
// its BIOS scan code in the high byte with the low byte 0; 0 is no key. The
// mouse code turns clicks into these codes or into the pseudo-keys below,
// which the keyboard never produces.
using KeyCode = uint16_t;

// The codes that the shell's screens give a meaning to.
namespace key {
constexpr KeyCode kNone = 0x0000;
constexpr KeyCode kBackspace = 0x0008;
constexpr KeyCode kTab = 0x0009;
constexpr KeyCode kEnter = 0x000D;
constexpr KeyCode kEsc = 0x001B;
constexpr KeyCode kCtrlBackspace = 0x007F;

constexpr KeyCode kShiftTab = 0x0F00;
constexpr KeyCode kAltU = 0x1600;
constexpr KeyCode kAltS = 0x1F00;
constexpr KeyCode kAltX = 0x2D00;
constexpr KeyCode kF1 = 0x3B00;
constexpr KeyCode kF2 = 0x3C00;
constexpr KeyCode kF3 = 0x3D00;
constexpr KeyCode kF4 = 0x3E00;
constexpr KeyCode kF5 = 0x3F00;
constexpr KeyCode kF9 = 0x4300;
constexpr KeyCode kF10 = 0x4400;
constexpr KeyCode kHome = 0x4700;
constexpr KeyCode kUp = 0x4800;
constexpr KeyCode kPgUp = 0x4900;
constexpr KeyCode kLeft = 0x4B00;
constexpr KeyCode kRight = 0x4D00;
constexpr KeyCode kEnd = 0x4F00;
constexpr KeyCode kDown = 0x5000;
constexpr KeyCode kPgDn = 0x5100;
constexpr KeyCode kIns = 0x5200;
constexpr KeyCode kDel = 0x5300;
constexpr KeyCode kCtrlF1 = 0x5E00;
constexpr KeyCode kCtrlEnd = 0x7500;
constexpr KeyCode kCtrlPgDn = 0x7600;
constexpr KeyCode kCtrlHome = 0x7700;
constexpr KeyCode kCtrlPgUp = 0x8400;

// Pseudo-keys of the mouse and the dialogs.
constexpr KeyCode kTextEnd = 0xFC00;     // put the field cursor after the text
constexpr KeyCode kShiftClick = 0xFD00;  // Shift-click on a list item: toggle its selection
constexpr KeyCode kFieldClick = 0xFE00;  // the mouse put the cursor into an input field
constexpr KeyCode kNoTarget = 0xFF00;    // a click that asks for nothing
}  // namespace key

// The character part of a key (0 for an extended key).
constexpr uint8_t KeyChar(KeyCode k) {
  return static_cast<uint8_t>(k & 0xFF);
}
// The scan-code part of an extended key (0 for a character key).
constexpr uint8_t KeyScan(KeyCode k) {
  return static_cast<uint8_t>(k >> 8);
}

}  // namespace korvane
