#pragma once

#include <termios.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/frontend/console.h"
#include "platform/frontend/key_decoder.h"
#include "platform/frontend/screen_text.h"

struct screen;

namespace platform {

// The terminal front end: video memory shown through ncursesw on the normal
// screen (never the alternate one), centred in the terminal, and input read
// from the terminal ourselves and decoded by KeyDecoder. Characters go out
// in the locale's encoding: as UTF-8, or else lines and shades in the
// terminal's line-drawing set. ncurses starts at the
// first Show, so whatever a program wrote before stays on the terminal.
//
// ncurses writes into a memory file and what it wrote is passed on to the
// terminal with the alternate-screen switches taken out.
//
// Invariants: while `curses_active_`, `frame_` is exactly what the terminal
// shows in the 80 x 25 area (`frame_valid_` false forces a full redraw);
// `raw_` says the terminal is in our input mode, `saved_modes_` holding the
// modes to return to; `cells_`, `cursor_` and `pointer_` are what the last
// Show gave (the zeroed buffer of a machine just booted before any), and
// `text_since_screen_` says DOS text was written since curses last started.
// `found_` is the screen as the program found it (Found): the terminal shows
// something else there, a command's output or the lines before the program.
// Until curses starts, a screen that differs from that only in its last row
// (the pause line) has the cells it changed drawn on the terminal's bottom
// row, under what a command printed; `last_row_` is that row as drawn.
// `after_command_` says `found_` is the screen a host command found on the
// terminal and wrote on (Release): the same screen again is held until the
// program waits with it (then it is the program's own screen shown again,
// drawn whole), so that work frames before the pause line keep the output.
// `terminal_used_` says a screen was shown or a child had the terminal, so
// that a first program of the session ends with the new line a prompt
// needs, and `returns_to_parent_` that this program is not the first.
// `shown_here_` says this program drew a screen itself; one that never did
// takes the screen a child left as found (`adopt_next_`), so the loader
// never draws the shell's screens again.
class TerminalConsole : public Console {
 public:
  // Works on the terminal open as `input_fd` and `output_fd` (often the same).
  TerminalConsole(int input_fd, int output_fd);

  // What the terminal that TERM names lacks for showing the screen (no
  // description, no cursor addressing), for the user; empty when nothing.
  static std::string WhatTheTerminalLacks(int output_fd);
  ~TerminalConsole() override;

  void Show(const uint8_t* cells, const CursorState& cursor, const PointerState& pointer) override;
  std::optional<InputEvent> Poll(int timeout_ms) override;
  bool HasMouse() const override { return has_mouse_; }
  bool HasColor() const override { return has_color_; }
  void Tone(unsigned hertz, unsigned milliseconds) override;
  void WriteText(std::string_view text) override;
  std::optional<InputEvent> Take(const Look& look, int timeout_ms) override;
  void Release(bool writes_on) override;
  void Reclaim() override;
  void Found(const uint8_t* cells) override;
  void ReturnsToParent() override { returns_to_parent_ = true; }

  // Bytes passed to the terminal so far.
  uint64_t bytes_sent() const { return bytes_sent_; }

 private:
  void EnterRawMode();
  void LeaveRawMode();
  void StartCurses();
  void StopCurses();
  void ReadTerminalSize();
  void Redraw();
  void DrawCell(int row, int column, uint16_t cell);
  void ShowLastRowInPlace();
  void ForwardCursesOutput();
  // Takes what the terminal has sent into the decoder; false when the
  // terminal went away.
  bool ReadInput();
  // A resize event when the terminal was resized (its screen redrawn).
  std::optional<InputEvent> TakeResize();
  static std::optional<InputEvent> EndOfInput();
  // A waiting look at the clock: sleeps until `timeout_ms` pass, input
  // comes or the terminal is resized.
  std::optional<InputEvent> WaitWithTheClock(int timeout_ms);
  void WriteTerminal(std::string_view bytes);
  // Appends a code page 437 character in the terminal's encoding (outside
  // UTF-8, "?" for one that the locale lacks).
  void AppendCharacter(std::string& out, uint8_t character) const;
  uint64_t NowMs() const;

  int input_fd_;
  int output_fd_;
  bool has_mouse_ = false;
  bool has_color_ = false;
  bool utf8_ = true;  // the locale's encoding is UTF-8
  KeyDecoder decoder_;
  termios saved_modes_{};
  bool have_saved_modes_ = false;
  bool raw_ = false;
  bool released_ = false;

  screen* screen_ = nullptr;
  int curses_fd_ = -1;  // the memory file ncurses writes to
  std::string enter_alternate_, leave_alternate_;
  // The colour reset followed by the attribute reset, and the attribute
  // reset alone, where that one gives back the colours too (else empty).
  std::string reset_colors_then_attributes_, reset_attributes_;
  bool curses_active_ = false;
  bool bright_colors_ = false;
  int lines_ = 25, columns_ = 80;

  std::array<uint8_t, kScreenBytes> cells_{};
  std::array<uint8_t, kScreenBytes> found_{};
  bool terminal_used_ = false;
  bool shown_here_ = false;
  bool adopt_next_ = false;
  bool returns_to_parent_ = false;
  bool after_command_ = false;
  CursorState cursor_;
  PointerState pointer_;
  std::array<uint16_t, kScreenRows * kScreenColumns> frame_{};
  bool frame_valid_ = false;
  bool text_since_screen_ = false;
  // The last row as drawn under a command's output while curses is not up.
  std::array<uint8_t, kScreenColumns * 2> last_row_{};
  bool last_row_shown_ = false;
  uint64_t bytes_sent_ = 0;
};

}  // namespace platform
