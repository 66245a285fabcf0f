#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/frontend/console.h"

namespace korvane::testing {

// A console for unit tests: events are queued by the test, the last screen
// shown is kept, and DOS console output and tones are recorded.
class FakeConsole : public platform::Console {
 public:
  void Show(const uint8_t* cells, const platform::CursorState& cursor,
            const platform::PointerState& pointer) override;
  std::optional<platform::InputEvent> Poll(int timeout_ms) override;
  // As a person at the keyboard: the queue is read only where the program
  // waits (the clock takes nothing), or at every look with `takeEveryLook`
  // (a test of the services themselves).
  std::optional<platform::InputEvent> Take(const platform::Look& look, int timeout_ms) override;
  bool HasMouse() const override { return has_mouse; }
  bool HasColor() const override { return has_color; }
  void Tone(unsigned hertz, unsigned milliseconds) override;
  void WriteText(std::string_view text) override { output += text; }
  void Release(bool) override {
    ++releases;
    shown_at_release = shown;
  }
  void Reclaim() override { ++reclaims; }

  void QueueKey(uint16_t key, uint8_t shift_flags = 0);
  void QueueMouse(uint8_t column, uint8_t row, uint8_t buttons, uint8_t shift_flags = 0);

  bool has_mouse = false;
  bool takeEveryLook = false;
  bool has_color = true;
  std::deque<platform::InputEvent> events;
  std::array<uint8_t, 4000> shown{};
  platform::CursorState cursor;
  platform::PointerState pointer;
  int shows = 0;
  std::string output;
  std::vector<std::pair<unsigned, unsigned>> tones;
  int releases = 0;
  // The screen shown when the console was last given to a host command.
  std::array<uint8_t, 4000> shown_at_release{};
  int reclaims = 0;
  // Called at every look at the keyboard or mouse, waiting or not (a test
  // can act at that moment, e.g. end the operation in hand).
  std::function<void()> onPoll;
  // Every look's kind and how long the program would sleep on the console.
  std::vector<std::pair<platform::LookKind, int>> looks;
  // When set, a look that would sleep moves this clock on by that long, as
  // time passes while a terminal waits for input that does not come.
  class FakeClock* sleepClock = nullptr;
  // With keepFrames, every screen shown that differs from the one before.
  bool keepFrames = false;
  std::vector<std::array<uint8_t, 4000>> frames;
};

// A clock that moves only when told to (or slept on).
class FakeClock : public platform::Clock {
 public:
  uint64_t MonotonicMilliseconds() const override { return milliseconds; }
  int64_t UnixSeconds() const override {
    return unix_seconds + static_cast<int64_t>(milliseconds / 1000);
  }
  void Sleep(unsigned ms) override { milliseconds += ms; }

  uint64_t milliseconds = 0;
  int64_t unix_seconds = 1'700'000'000;
};

}  // namespace korvane::testing
