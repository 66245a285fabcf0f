#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/frontend/console.h"
#include "platform/frontend/screen_text.h"

namespace platform {

// The clock of the headless front end: it starts at the host's time and only
// moves when the key script sleeps, so runs are alike whatever the host does.
class ScriptClock : public Clock {
 public:
  ScriptClock();
  uint64_t MonotonicMilliseconds() const override { return milliseconds_; }
  int64_t UnixSeconds() const override;
  // Programs that wait do not move this clock; nothing is paced.
  void Sleep(unsigned) override {}
  void Advance(unsigned milliseconds) { milliseconds_ += milliseconds; }

 private:
  int64_t start_seconds_;
  uint64_t milliseconds_ = 0;
};

// A console without a terminal: input from the key script on `script_fd`
// (-1: none), screens appended to the file `screen_path` as 25 text rows
// and a line "----". The script is read a byte at a time so that the shared
// file position moves only past the lines taken; a program started with a
// hand-off reads on from there.
//
// Invariant: `events_` holds what the last script line still has to give
// (the characters of a text line, the release half of a click).
class HeadlessConsole : public Console {
 public:
  HeadlessConsole(int script_fd, std::string screen_path, ScriptClock& clock);

  void Show(const uint8_t* cells, const CursorState& cursor, const PointerState& pointer) override;
  std::optional<InputEvent> Poll(int timeout_ms) override;
  bool HasMouse() const override { return true; }
  bool HasColor() const override { return true; }
  void Tone(unsigned, unsigned) override {}
  void WriteText(std::string_view text) override;
  void Release() override {}
  void Reclaim() override {}

  // Appends the screen last shown to the screen file.
  void AppendScreen();

 private:
  // The next line of the script, without its newline; false at its end.
  bool ReadLine(std::string& line);

  int script_fd_;
  std::string screen_path_;
  ScriptClock& clock_;
  std::array<uint8_t, kScreenBytes> cells_{};
  std::deque<InputEvent> events_;
  bool ended_ = false;
};

}  // namespace platform
