#include "shell/ui/key_label.h"

#include "shell/ui/format_text.h"

namespace korvane {
namespace {

// The letters of the Alt keys by scan code, from scan code 10h ("Q") to 32h
// ("M"); scan codes that are no letter key show "_".
constexpr char kAltLetters[] = "QWERTYUIOP____ASDFGHJKL_____ZXCVBNM";
constexpr uint8_t kFirstAltScan = 0x10;

}  // namespace

std::string KeyLabel(KeyCode key) {
  char label[12];
  const uint8_t character = KeyChar(key);
  const uint8_t scan = KeyScan(key);
  if (character != 0) {
    if (character > 26) return {};
    FormatText(label, "Ctrl-%c", character + 64);
  } else if (scan >= kFirstAltScan && scan < 0x33) {
    FormatText(label, "Alt-%c", kAltLetters[scan - kFirstAltScan]);
  } else if (scan >= 0x5E && scan <= 0x67) {
    FormatText(label, "Ctrl-F%d", scan - 93);
  } else if (scan >= 0x68 && scan <= 0x71) {
    FormatText(label, "Alt-F%d", scan - 103);
  } else if (scan == 0x53) {
    return "Del";
  } else if (scan == 0x52) {
    return "Ins";
  } else {
    return {};
  }
  return label;
}

}  // namespace korvane
