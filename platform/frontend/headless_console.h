#pragma once

#include <sys/types.h>
#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/frontend/console.h"
#include "platform/frontend/key_script.h"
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
// and a line "----". The shared file position of the script moves only past
// the lines whose steps were taken; a program started with a hand-off reads
// on from there. A script that comes down a pipe (`pipe_fd`, else -1) is
// appended to `script_fd` as it arrives; a waiting look waits for it while
// the pipe is empty, and the script is used up when every writer closed it.
//
// A step reaches the program by the look that the program makes (see Look):
// a plain step only at a waiting look (the clock takes only sleeps and
// screens), a step written `during` at the next look of its kind that
// finds it (a keyboard look takes keys and screens, a mouse look clicks);
// the release half of a click goes at the next look at the keys or mouse.
// When the program ends, its last screen is appended unless it is the one
// dumped last, with the line "---- end NAME CODE" (Ended) behind it.
//
// Invariant: `steps_` holds the steps read and not yet taken, oldest first:
// the characters of a text line each as a key, and the release half of a
// click just taken in front. While none of a line's steps is taken, the
// file position stays at its start and `line_end_` is where it ends (else -1).
class HeadlessConsole : public Console {
 public:
  HeadlessConsole(int script_fd, int pipe_fd, std::string screen_path, ScriptClock& clock);
  ~HeadlessConsole() override;

  void Show(const uint8_t* cells, const CursorState& cursor, const PointerState& pointer) override;
  // As a waiting look at the mouse over the screen last shown.
  std::optional<InputEvent> Poll(int timeout_ms) override;
  std::optional<InputEvent> Take(const Look& look, int timeout_ms) override;
  bool HasMouse() const override { return true; }
  bool HasColor() const override { return true; }
  void Tone(unsigned, unsigned) override {}
  void WriteText(std::string_view text) override;
  void Release(bool) override {}
  void Reclaim() override {}

  void Ended(std::string_view program, int exit_code) override;

  // Appends the 25 rows of `cells` to the screen file, and `end_line`.
  void AppendScreen(const uint8_t* cells, std::string_view end_line);

 private:
  struct Step {
    ScriptStep::Kind kind = ScriptStep::Kind::kKey;
    bool during = false;
    bool release = false;  // the second half of a click
    InputEvent event;
    unsigned milliseconds = 0;
  };

  enum class Arrival : uint8_t { kArrived, kNotYet, kEnded };
  // Takes in what has come down the pipe and appends it to the script,
  // waiting for it with `wait`: kNotYet when nothing has come, kEnded when
  // every writer has closed it (or there is none).
  Arrival ReadPipe(bool wait);
  // The script's next line, without its newline, and the file position
  // behind it; the position itself stays. With `wait`, waits for a line
  // still on its way down the pipe; kEnded at the script's end.
  Arrival PeekLine(std::string& line, off_t& next, bool wait);
  // Reads script lines until a step waits to be taken; false when none
  // does (yet: `ended_` says the script is used up).
  bool FillSteps(bool wait);
  void PushSteps(const ScriptStep& script);
  bool Takes(const Look& look, const Step& step) const;
  // Whether the screen file's last dump shows `cells` (no dump yet: a blank screen).
  bool LastDumpShows(const uint8_t* cells) const;

  int script_fd_;
  int pipe_fd_;
  bool pipe_ended_ = false;
  std::string screen_path_;
  ScriptClock& clock_;
  std::array<uint8_t, kScreenBytes> cells_{};
  std::deque<Step> steps_;
  off_t line_end_ = -1;
  bool ended_ = false;
};

}  // namespace platform
