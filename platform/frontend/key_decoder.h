#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/frontend/console.h"

namespace platform {

// One decoded piece of terminal input: a key (BIOS code, scan code << 8 |
// character) or a mouse report. Mouse cells are the terminal's own, 0-based;
// the front end moves them onto the PC screen.
struct DecodedInput {
  InputEvent event;
  int column = 0;
  int row = 0;
};

// The BIOS code of typing `character` (code page 437) on a US keyboard:
// its scan code and the character, or the character alone where no key has it.
uint16_t BiosKeyOfCharacter(uint8_t character);

// Turns the bytes a terminal sends into BIOS key codes and mouse events.
// It holds no terminal: bytes and the time they arrived are handed in, so
// every sequence can be tried in a table.
//
// Invariant: `pending_` holds bytes not yet decoded, always starting at the
// first byte of a key or sequence; `buttons_` are the mouse buttons that the
// reports so far leave held.
class KeyDecoder {
 public:
  // `backspace` is the byte the terminal sends for Backspace (terminfo kbs);
  // the other of 08h and 7Fh is Ctrl-Backspace.
  explicit KeyDecoder(uint8_t backspace = 0x7F) : backspace_(backspace) {}

  // Adds bytes read from the terminal at `now_ms`.
  void Feed(std::string_view bytes, uint64_t now_ms);

  // The next whole key or mouse report. `more_input_waiting` tells whether
  // the terminal has further bytes ready: when it has none, a lone Esc is
  // answered at once, and a sequence that stays cut short for a while is
  // dropped rather than taken apart.
  std::optional<DecodedInput> Next(uint64_t now_ms, bool more_input_waiting);

  // Whether bytes wait that do not make a whole key yet.
  bool HasPending() const { return !pending_.empty(); }

  // How long a cut-short sequence may wait for its remaining bytes.
  static constexpr uint64_t kSequenceTimeoutMs = 40;

 private:
  struct Parsed {
    bool complete = false;              // false: more bytes are needed
    size_t length = 0;                  // bytes consumed when complete
    std::optional<DecodedInput> input;  // empty: the bytes mean nothing to us
  };

  Parsed Parse(std::string_view bytes);
  Parsed ParseCsi(std::string_view bytes);
  Parsed ParseSgrMouse(std::string_view bytes);
  Parsed ParseLegacyMouse(std::string_view bytes);
  std::optional<uint16_t> SingleByteKey(uint8_t byte, uint8_t& shift_flags) const;

  std::string pending_;
  uint64_t last_byte_ms_ = 0;
  uint8_t backspace_;
  uint8_t buttons_ = 0;
};

}  // namespace platform
