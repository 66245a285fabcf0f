/*
 * Turns the bytes a terminal sends into BIOS key codes and mouse events. Feed collects bytes in
 * `pending_`; Next has Parse judge the front of it, removes the bytes used and returns the first
 * event found. Parse sorts by the first bytes into UTF-8, single keys, Alt combinations and escape
 * sequences, with ParseCsi and the two mouse parsers for the longer forms. An incomplete result
 * leaves the bytes in place until more arrive or the time runs out. Mouse reports change
 * `buttons_`, so they must be parsed once and in order.
 */
#include "platform/frontend/key_decoder.h"

#include <array>
#include <vector>

#include "platform/frontend/cp437.h"

namespace platform {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kShiftFlag = 0x02;  // left Shift
constexpr uint8_t kCtrlFlag = 0x04;
constexpr uint8_t kAltFlag = 0x08;

// The keys that terminals send as sequences, with their BIOS scan codes
// plain, with Shift, with Ctrl and with Alt.
enum class Named : uint8_t {
  // The order is that of the rows in kNamedScans. F1 to F12 must also stay in sequence from 0,
  // because TildeKey and ParseCsi reach them by adding to a number.
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kIns,
  kDel,
  kPgUp,
  kPgDn,
};
// Keys without a Shift code of their own, such as the arrows, repeat the plain one.
struct NamedScans {
  uint8_t plain, shift, ctrl, alt;
};
constexpr std::array<NamedScans, 22> kNamedScans = {{
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4B, 0x4B, 0x73, 0x9B},
    {0x4D, 0x4D, 0x74, 0x9D}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
    {0x52, 0x52, 0x92, 0xA2}, {0x53, 0x53, 0x93, 0xA3}, {0x49, 0x49, 0x84, 0x99},
    {0x51, 0x51, 0x76, 0xA1},
}};

// Scan codes of the US keyboard for the printable characters 20h-7Eh.
constexpr std::array<uint8_t, 95> kCharScans = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34,
    0x35,                                                        // space to /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,  // 0-9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                    // : to @
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // A-Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                // [ to `
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // a-z
    0x1A, 0x2B, 0x1B, 0x29,                                            // { to ~
};

// Characters outside 20h-7Eh have no key here and get scan code 0.
uint8_t ScanOfChar(uint8_t c) {
  return c >= 0x20 && c <= 0x7E ? kCharScans[c - 0x20] : 0;
}

DecodedInput Key(uint16_t code, uint8_t shift_flags = 0) {
  DecodedInput input;
  input.event.kind = InputEvent::Kind::kKey;
  input.event.key = code;
  input.event.shift_flags = shift_flags;
  return input;
}

// A named key with the xterm modifier parameter (1 + Shift 1, Alt 2, Ctrl 4, Meta 8).
DecodedInput NamedKey(Named key, int modifier) {
  // Modifier 6 is 1 + Shift + Ctrl: the bits are 5, the flags 06h.
  int bits = modifier > 1 ? modifier - 1 : 0;
  uint8_t flags = 0;
  if (bits & 1) flags |= kShiftFlag;
  if (bits & (2 | 8)) flags |= kAltFlag;
  if (bits & 4) flags |= kCtrlFlag;
  const NamedScans& scans = kNamedScans[static_cast<size_t>(key)];
  // One scan code must be chosen when several modifiers are held: Alt goes before Ctrl, and Ctrl
  // before Shift. The flags still report all of them, so F1 with modifier 6 gives 5E00h and flags
  // 06h.
  uint8_t scan = (flags & kAltFlag)     ? scans.alt
                 : (flags & kCtrlFlag)  ? scans.ctrl
                 : (flags & kShiftFlag) ? scans.shift
                                        : scans.plain;
  return Key(static_cast<uint16_t>(scan << 8), flags);
}

// The code a key gets when Alt is held with it (the character is dropped).
std::optional<uint16_t> AltOf(const DecodedInput& input) {
  uint16_t code = input.event.key;
  uint8_t c = static_cast<uint8_t>(code);
  uint8_t scan = static_cast<uint8_t>(code >> 8);
  // The digits leave their own scan codes for a run from 78h: '1' gives 7800h and '9' 8000h.
  if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + c - '1') << 8);
  if (c == '0') return 0x8100;
  if (c == '-' || c == '_') return 0x8200;
  if (c == '=' || c == '+') return 0x8300;
  if (code == 0x1C0D) return 0x1C00;
  if (code == 0x0F09) return 0xA500;
  // Backspace keeps its scan code whichever character came with it, 08h or 7Fh.
  if (scan == 0x0E) return 0x0E00;
  // The general case: 'a' is 1E61h and becomes 1E00h. A code with no scan code or no character has
  // no Alt form here.
  if (scan != 0 && c != 0) return static_cast<uint16_t>(scan << 8);
  return std::nullopt;
}

// Splits "1;5" into numbers; an empty field is -1 (the default).
std::vector<int> Parameters(std::string_view text) {
  // Starts with one empty field, so callers may read the first element even for an empty text.
  std::vector<int> values{-1};
  for (char c : text) {
    if (c == ';') {
      values.push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& value = values.back();
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      // The limit applies after each digit, so a long run of digits cannot overflow the int.
      if (value > 100000) value = 100000;
    }
  }
  return values;
}

// The numbers skip 16 and 22, so the function keys need separate runs.
std::optional<Named> TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return Named::kHome;
    case 2:
      return Named::kIns;
    case 3:
      return Named::kDel;
    case 4:
    case 8:
      return Named::kEnd;
    case 5:
      return Named::kPgUp;
    case 6:
      return Named::kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      // 13 gives F1 + 2, which is F3.
      return static_cast<Named>(static_cast<int>(Named::kF1) + number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      // 20 gives F6 + 3, which is F9.
      return static_cast<Named>(static_cast<int>(Named::kF6) + number - 17);
    case 23:
      return Named::kF11;
    case 24:
      return Named::kF12;
    default:
      return std::nullopt;
  }
}

std::optional<Named> LetterKey(char final) {
  switch (final) {
    case 'A':
      return Named::kUp;
    case 'B':
      return Named::kDown;
    case 'C':
      return Named::kRight;
    case 'D':
      return Named::kLeft;
    case 'H':
      return Named::kHome;
    case 'F':
      return Named::kEnd;
    case 'P':
      return Named::kF1;
    case 'Q':
      return Named::kF2;
    case 'R':
      return Named::kF3;
    case 'S':
      return Named::kF4;
    default:
      return std::nullopt;
  }
}

// Longest sequence we wait for; anything longer is line noise.
constexpr size_t kMaxSequence = 48;

}  // namespace

// 'A' gives 1E41h. A graphic character such as B3h gives 00B3h, as no single key types it.
uint16_t BiosKeyOfCharacter(uint8_t character) {
  return static_cast<uint16_t>(ScanOfChar(character) << 8 | character);
}

// New bytes restart the wait for all that is pending, so a sequence that arrives slowly is not cut
// while it still grows.
void KeyDecoder::Feed(std::string_view bytes, uint64_t now_ms) {
  pending_.append(bytes);
  last_byte_ms_ = now_ms;
}

// Sequences that mean nothing are removed and the loop goes on, so an empty result says that no
// event can be made yet. A complete parse uses at least one byte, which lets the loop end.
std::optional<DecodedInput> KeyDecoder::Next(uint64_t now_ms, bool more_input_waiting) {
  while (!pending_.empty()) {
    Parsed parsed = Parse(pending_);
    if (!parsed.complete) {
      // The rest may already be on its way, so nothing is decided yet.
      if (more_input_waiting) return std::nullopt;
      // An Esc with nothing behind it, or with a second Esc, is taken as the Esc key without
      // waiting for the timeout. Just one byte goes, and the second Esc is parsed afresh.
      bool lone_esc = static_cast<uint8_t>(pending_[0]) == kEsc &&
                      (pending_.size() == 1 || static_cast<uint8_t>(pending_[1]) == kEsc);
      if (lone_esc) {
        parsed = Parsed{true, 1, Key(0x011B)};
      } else if (now_ms - last_byte_ms_ < kSequenceTimeoutMs) {
        return std::nullopt;
      } else if (pending_.size() == 2) {
        // "Esc [" or "Esc O" that never went on: Alt with that key.
        uint8_t flags = 0;
        // The flags are not used, as Alt replaces them: '[' is 1A5Bh and becomes 1A00h.
        auto key = SingleByteKey(static_cast<uint8_t>(pending_[1]), flags);
        parsed = Parsed{true, 2, std::nullopt};
        if (key) {
          if (auto alt = AltOf(Key(*key))) parsed.input = Key(*alt, kAltFlag);
        }
      } else {
        // A longer piece, such as "Esc [ 1 ;", is dropped whole so that its tail is not typed as
        // characters.
        parsed = Parsed{true, pending_.size(), std::nullopt};
      }
    }
    pending_.erase(0, parsed.length);
    if (parsed.input) return parsed.input;
  }
  return std::nullopt;
}

// Writes `shift_flags` only for keys that imply a modifier, so callers set it to 0 first.
std::optional<uint16_t> KeyDecoder::SingleByteKey(uint8_t byte, uint8_t& shift_flags) const {
  // Comes first because terminals differ in the byte for Backspace. If `backspace_` is 7Fh, then
  // 08h is Ctrl-Backspace below, and the other way round.
  if (byte == backspace_) return 0x0E08;
  if (byte == 0x08 || byte == 0x7F) {
    shift_flags = kCtrlFlag;
    return 0x0E7F;
  }
  // These must come before the range of control letters, where Tab would turn into Ctrl-I and
  // Enter into Ctrl-M.
  switch (byte) {
    case 0x0D:
      return 0x1C0D;
    case 0x09:
      return 0x0F09;
    case 0x0A:
      shift_flags = kCtrlFlag;
      return 0x240A;
    case kEsc:
      return 0x011B;
    case 0x00:
      shift_flags = kCtrlFlag;
      return 0x0300;
    case 0x1C:
      shift_flags = kCtrlFlag;
      return 0x2B1C;
    case 0x1D:
      shift_flags = kCtrlFlag;
      return 0x1B1D;
    case 0x1E:
      shift_flags = kCtrlFlag;
      return 0x071E;
    case 0x1F:
      shift_flags = kCtrlFlag;
      return 0x0C1F;
    default:
      break;
  }
  if (byte >= 0x01 && byte <= 0x1A) {
    shift_flags = kCtrlFlag;
    // 03h is 'a' + 2, so 'c' with scan code 2Eh: the result is 2E03h.
    return static_cast<uint16_t>(ScanOfChar(static_cast<uint8_t>('a' + byte - 1)) << 8 | byte);
  }
  if (byte >= 0x20 && byte <= 0x7E) {
    // A terminal sends the character but not the Shift key, so Shift is inferred from the US
    // layout.
    if ((byte >= 'A' && byte <= 'Z') ||
        std::string_view("~!@#$%^&*()_+{}|:\"<>?").find(static_cast<char>(byte)) !=
            std::string_view::npos) {
      shift_flags = kShiftFlag;
    }
    return static_cast<uint16_t>(ScanOfChar(byte) << 8 | byte);
  }
  return std::nullopt;
}

// `bytes` must not be empty. A result that is not complete has length 0 and asks for more bytes; a
// complete one without input is skipped by Next.
KeyDecoder::Parsed KeyDecoder::Parse(std::string_view bytes) {
  uint8_t first = static_cast<uint8_t>(bytes[0]);
  if (first >= 0x80) {
    // UTF-8: a character the code page has is typed as that character.
    size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    // A continuation byte on its own starts no character and is skipped.
    if (length == 1) return {true, 1, std::nullopt};
    if (bytes.size() < length) return {false, 0, std::nullopt};
    // The mask keeps the payload bits of the first byte, 0Fh for three bytes. E2h 94h 82h gives 2,
    // then 94h, then 2502h, the vertical line that the code page has at B3h.
    char32_t c = first & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<uint8_t>(bytes[i]) & 0x3F);
    Parsed parsed{true, length, std::nullopt};
    if (auto code = UnicodeToCp437(c)) parsed.input = Key(*code);
    return parsed;
  }
  if (first != kEsc) {
    uint8_t flags = 0;
    auto key = SingleByteKey(first, flags);
    return {true, 1, key ? std::optional(Key(*key, flags)) : std::nullopt};
  }
  // Esc alone may be the key or the start of a sequence; Next decides by what follows.
  if (bytes.size() == 1) return {false, 0, std::nullopt};
  uint8_t second = static_cast<uint8_t>(bytes[1]);
  if (second == '[') return ParseCsi(bytes);
  if (second == 'O') {
    if (bytes.size() < 3) return {false, 0, std::nullopt};
    char final = bytes[2];
    Parsed parsed{true, 3, std::nullopt};
    if (auto key = LetterKey(final)) {
      parsed.input = NamedKey(*key, 1);
    } else if (final >= 'a' && final <= 'd') {
      // Lower-case letters are the arrows with Ctrl, hence modifier 5: "Esc O a" gives 8D00h.
      parsed.input = NamedKey(*LetterKey(static_cast<char>(final - 'a' + 'A')), 5);
    } else if (final == 'M') {
      // Enter on the numeric keypad gives the code of the main Enter key.
      parsed.input = Key(0x1C0D);
    }
    return parsed;
  }
  if (second == kEsc) {
    // Esc before a sequence is Alt (meta sends escape); before anything else
    // it is an Esc key of its own.
    if (bytes.size() == 2) return {false, 0, std::nullopt};
    uint8_t third = static_cast<uint8_t>(bytes[2]);
    if (third != '[' && third != 'O') return {true, 1, Key(0x011B)};
    // The rest starts with Esc and '[' or 'O', so the call cannot come back to this branch.
    Parsed inner = Parse(bytes.substr(1));
    if (!inner.complete) return inner;
    inner.length += 1;
    if (inner.input && inner.input->event.kind == InputEvent::Kind::kKey) {
      // The inner parse has already chosen a scan code, so the key is found by it in the table.
      // For "Esc Esc [ A" that is 48h, whose row gives 9800h. Keys that are not in the table, and
      // mouse events, pass unchanged.
      uint16_t scan = inner.input->event.key >> 8;
      for (const NamedScans& scans : kNamedScans) {
        if (scans.plain == scan || scans.shift == scan || scans.ctrl == scan) {
          inner.input = Key(static_cast<uint16_t>(scans.alt << 8), kAltFlag);
          break;
        }
      }
    }
    return inner;
  }
  // Esc and a key: that key with Alt.
  if (second >= 0x80) return {true, 1, Key(0x011B)};
  uint8_t flags = 0;
  auto key = SingleByteKey(second, flags);
  Parsed parsed{true, 2, std::nullopt};
  if (key) {
    // "Esc x" gives 2D78h and so 2D00h with the Alt flag.
    if (auto alt = AltOf(Key(*key))) parsed.input = Key(*alt, kAltFlag);
  }
  return parsed;
}

// The forms starting with '<', '[' and 'M' are sorted out before the general scan, which would
// take '[' or 'M' for the final byte and leave the rest to be typed.
KeyDecoder::Parsed KeyDecoder::ParseCsi(std::string_view bytes) {
  if (bytes.size() < 3) return {false, 0, std::nullopt};
  if (bytes[2] == '<') return ParseSgrMouse(bytes);
  if (bytes[2] == '[') {
    // The Linux console's F1-F5: Esc [ [ A .. Esc [ [ E.
    if (bytes.size() < 4) return {false, 0, std::nullopt};
    Parsed parsed{true, 4, std::nullopt};
    if (bytes[3] >= 'A' && bytes[3] <= 'E') {
      // F1 is 0 in Named, so 'C' gives F3.
      parsed.input = NamedKey(static_cast<Named>(bytes[3] - 'A'), 1);
    }
    return parsed;
  }
  if (bytes[2] == 'M') return ParseLegacyMouse(bytes);
  size_t end = 2;
  while (end < bytes.size()) {
    char c = bytes[end];
    // rxvt ends its modified keys with $ (Shift), ^ (Ctrl) or @ (both).
    if ((c >= 0x40 && c <= 0x7E) || c == '$') break;
    // A byte that cannot belong to the sequence ends it and is not used up, so an Esc here can
    // start a sequence of its own.
    if (c < 0x20 || c > 0x3F) return {true, end, std::nullopt};
    ++end;
  }
  if (end == bytes.size()) {
    if (bytes.size() > kMaxSequence) return {true, bytes.size(), std::nullopt};
    return {false, 0, std::nullopt};
  }
  char final = bytes[end];
  std::vector<int> parameters = Parameters(bytes.substr(2, end - 2));
  // "Esc [ 1 ; 5 A" has the parameters 1 and 5, so the modifier is Ctrl and Up gives 8D00h. A
  // missing or empty second field means no modifier.
  int modifier = parameters.size() >= 2 && parameters[1] > 0 ? parameters[1] : 1;
  Parsed parsed{true, end + 1, std::nullopt};
  // Replies with a private marker (?, =, >) are answers to queries, not keys.
  if (bytes[2] >= 0x3D && bytes[2] <= 0x3F) return parsed;
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    // The final byte itself names the modifier: "Esc [ 3 ^" is Del with Ctrl, 9300h.
    if (final == '$') modifier = 2;
    if (final == '^') modifier = 5;
    if (final == '@') modifier = 6;
    if (auto key = TildeKey(parameters[0])) parsed.input = NamedKey(*key, modifier);
  } else if (final == 'Z') {
    // Shift-Tab has a scan code but no character.
    parsed.input = Key(0x0F00, kShiftFlag);
  } else if (final >= 'a' && final <= 'd') {
    parsed.input = NamedKey(*LetterKey(static_cast<char>(final - 'a' + 'A')), 2);
  } else if (auto key = LetterKey(final)) {
    parsed.input = NamedKey(*key, modifier);
  }
  return parsed;
}

// The form is "Esc [ < code ; column ; row", ended by 'M' for a press or 'm' for a release. For
// "2;10;5M" the right button goes down at column 9, row 4.
KeyDecoder::Parsed KeyDecoder::ParseSgrMouse(std::string_view bytes) {
  size_t end = 3;
  while (end < bytes.size() && bytes[end] != 'M' && bytes[end] != 'm') {
    char c = bytes[end];
    if (c != ';' && (c < '0' || c > '9')) return {true, end, std::nullopt};
    ++end;
  }
  if (end == bytes.size()) {
    if (bytes.size() > kMaxSequence) return {true, bytes.size(), std::nullopt};
    return {false, 0, std::nullopt};
  }
  Parsed parsed{true, end + 1, std::nullopt};
  std::vector<int> parameters = Parameters(bytes.substr(3, end - 3));
  // Positions count from 1, so 0 or an empty field makes the report useless; it is used up without
  // an event.
  if (parameters.size() != 3 || parameters[0] < 0 || parameters[1] < 1 || parameters[2] < 1) {
    return parsed;
  }
  int code = parameters[0];
  if (code & 64) return parsed;  // the wheel means nothing on a PC mouse
  bool pressed = bytes[end] == 'M';
  bool motion = (code & 32) != 0;
  // Left is bit 0 and right is bit 1. The middle button, and motion with none held, give no bit.
  uint8_t mask = (code & 3) == 0 ? 1 : (code & 3) == 2 ? 2 : 0;
  // A motion report is no press or release, so `buttons_` stays and a drag reports the button
  // still held.
  if (!motion) {
    if (pressed) {
      buttons_ |= mask;
    } else {
      buttons_ &= static_cast<uint8_t>(~mask);
    }
  }
  DecodedInput input;
  input.event.kind = InputEvent::Kind::kMouse;
  input.event.buttons = buttons_;
  if (code & 4) input.event.shift_flags |= kShiftFlag;
  if (code & 8) input.event.shift_flags |= kAltFlag;
  if (code & 16) input.event.shift_flags |= kCtrlFlag;
  input.column = parameters[1] - 1;
  input.row = parameters[2] - 1;
  parsed.input = input;
  return parsed;
}

KeyDecoder::Parsed KeyDecoder::ParseLegacyMouse(std::string_view bytes) {
  // Esc [ M and three bytes (button, column, row, each + 32), from terminals
  // without the SGR form.
  if (bytes.size() < 6) return {false, 0, std::nullopt};
  int code = static_cast<uint8_t>(bytes[3]) - 32;
  Parsed parsed{true, 6, std::nullopt};
  // All six bytes are used up even when the report is ignored; otherwise its last three would be
  // typed as keys.
  if (code < 0 || (code & 64)) return parsed;
  if ((code & 32) == 0) {
    // A release has 3 in the low bits and does not say which button it was, so all count as up. A
    // press adds its button to those held.
    buttons_ = (code & 3) == 3 ? 0
                               : static_cast<uint8_t>(buttons_ | ((code & 3) == 0   ? 1
                                                                  : (code & 3) == 2 ? 2
                                                                                    : 0));
  }
  DecodedInput input;
  input.event.kind = InputEvent::Kind::kMouse;
  input.event.buttons = buttons_;
  if (code & 4) input.event.shift_flags |= kShiftFlag;
  if (code & 8) input.event.shift_flags |= kAltFlag;
  if (code & 16) input.event.shift_flags |= kCtrlFlag;
  // 33 removes both the offset of 32 and the count from 1: 21h is column 0.
  input.column = static_cast<uint8_t>(bytes[4]) - 33;
  input.row = static_cast<uint8_t>(bytes[5]) - 33;
  parsed.input = input;
  return parsed;
}

}  // namespace platform
