#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The hardware text cursor as the video BIOS last set it.
struct CursorState {
  uint8_t row = 0;
  uint8_t column = 0;
  uint16_t shape = 0x0607;  // start scan line << 8 | end scan line; 2000h hides it
};

// The mouse driver's text pointer, drawn over the cell beneath it.
struct PointerState {
  bool visible = false;
  uint8_t row = 0;
  uint8_t column = 0;
  uint16_t screen_mask = 0xFFFF;  // cell = (cell AND screen_mask) XOR pointer_mask
  uint16_t pointer_mask = 0x7700;
};

// One thing the user did. kScriptStep is a step of the headless key script
// that gives the program nothing to read but changes what comes next (a
// sleep that moved the clock, a screen dump).
struct InputEvent {
  enum class Kind : uint8_t { kKey, kMouse, kResize, kEndOfInput, kScriptStep };
  Kind kind = Kind::kKey;
  uint16_t key = 0;         // BIOS code: scan code << 8 | character
  uint8_t shift_flags = 0;  // BIOS keyboard flags bits 0-3 (shift, ctrl, alt)
  uint8_t column = 0;       // mouse: 0-based text cell
  uint8_t row = 0;
  uint8_t buttons = 0;  // mouse: bit 0 left, bit 1 right, as now held
};

// What a program looks at when it asks for input or for the time. A look
// is `waiting` when the program made no other service call since its
// previous look of the same kind (see LookHistory); `cells` is the screen as
// the program has drawn it at that moment.
enum class LookKind : uint8_t { kKeyboard, kMouse, kClock };
struct Look {
  LookKind kind = LookKind::kKeyboard;
  bool waiting = false;
  const uint8_t* cells = nullptr;
};

// Where the screen is shown and input comes from: a terminal, or the headless
// script of the tests. Video memory stays the only screen; the console only
// shows it.
class Console {
 public:
  virtual ~Console() = default;

  // Shows the 4,000 bytes of the 80 x 25 text screen.
  virtual void Show(const uint8_t* cells, const CursorState& cursor,
                    const PointerState& pointer) = 0;
  // The next event, waiting at most `timeout_ms` (0: only look).
  virtual std::optional<InputEvent> Poll(int timeout_ms) = 0;
  // What the user did by the time of `look`: a keyboard or mouse look takes
  // the next event, a look at the clock nothing. The headless script
  // decides by the look what reaches the program.
  virtual std::optional<InputEvent> Take(const Look& look, int timeout_ms) {
    if (look.kind == LookKind::kClock) return std::nullopt;
    return Poll(timeout_ms);
  }
  virtual bool HasMouse() const = 0;
  virtual bool HasColor() const = 0;
  virtual void Tone(unsigned hertz, unsigned milliseconds) = 0;
  // DOS console output (print string, a program's messages): plain text where
  // the cursor is, outside the shell's screens.
  virtual void WriteText(std::string_view text) = 0;
  // The terminal is handed to a command and taken back afterwards. A host
  // command `writes_on` the screen just shown; a program of the session
  // (a hand-off) draws its own instead.
  virtual void Release(bool writes_on) = 0;
  virtual void Reclaim() = 0;
  // The screen as the program finds it at its start: the terminal may show
  // something else there (a command's output), which stays until the
  // program draws anew.
  virtual void Found(const uint8_t* /*cells*/) {}
  // This program was started by another program of the session and gives
  // the terminal back to it when it ends (no prompt follows).
  virtual void ReturnsToParent() {}
  // The program (its DOS file name) is ending with `exit_code`.
  virtual void Ended(std::string_view /*program*/, int /*exit_code*/) {}
};

// Time as the BIOS and DOS read it; the headless clock only moves when the
// key script sleeps.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t MonotonicMilliseconds() const = 0;
  virtual int64_t UnixSeconds() const = 0;  // wall clock, for DOS date and time
  virtual void Sleep(unsigned milliseconds) = 0;
};

struct FrontEnd {
  std::unique_ptr<Console> console;
  std::unique_ptr<Clock> clock;
  // Why the terminal cannot show the screen, one line for the user (then
  // there is no console); empty when it can.
  std::string unusable;
};

// The front end that KORVANE_FRONTEND asks for: the terminal, or headless with
// the key script of KORVANE_KEYS (read on from the descriptors in
// KORVANE_KEYS_FD when a parent program opened it) and screens appended to
// KORVANE_SCREEN.
FrontEnd CreateFrontEnd();

// The open descriptors of the session's key script that a parent program
// passed on in KORVANE_KEYS_FD (none without one): our own programs inherit
// them, host commands do not.
std::vector<int> KeyScriptDescriptors();

// Puts the terminal back into the state the program found it in (normal
// input mode, mouse reports off, attributes reset, cursor shown). Safe to
// call from signal and crash handlers; does nothing without a terminal.
void RestoreTerminal();

}  // namespace platform
