/*
 * Plays the user and the screen in tests: the Queue methods append events, Take decides whether a
 * look may have one and Poll removes the oldest, while Show and Tone record the output.
 */
#include "tests/support/fake_console.h"

#include <algorithm>

namespace korvane::testing {

void FakeConsole::Show(const uint8_t* cells, const platform::CursorState& shown_cursor,
                       const platform::PointerState& shown_pointer) {
  std::copy(cells, cells + shown.size(), shown.begin());
  cursor = shown_cursor;
  pointer = shown_pointer;
  ++shows;
  // Only neighbours are compared: screens A, A, B, A leave the frames A, B, A.
  if (keepFrames && (frames.empty() || frames.back() != shown)) frames.push_back(shown);
}

std::optional<platform::InputEvent> FakeConsole::Take(const platform::Look& look, int timeout_ms) {
  looks.emplace_back(look.kind, timeout_ms);
  // Comes before the returns below, so a clock look moves the time too; a timeout of zero or less
  // moves nothing.
  if (sleepClock != nullptr && timeout_ms > 0) sleepClock->milliseconds += timeout_ms;
  if (look.kind == platform::LookKind::kClock) return std::nullopt;
  // Runs before the queue is read, so an event queued by the callback can be taken at this same
  // look.
  if (onPoll) onPoll();
  if (!look.waiting && !takeEveryLook) return std::nullopt;
  return Poll(timeout_ms);
}

std::optional<platform::InputEvent> FakeConsole::Poll(int) {
  if (events.empty()) return std::nullopt;
  platform::InputEvent event = events.front();
  events.pop_front();
  return event;
}

void FakeConsole::Tone(unsigned hertz, unsigned milliseconds) {
  tones.emplace_back(hertz, milliseconds);
}

void FakeConsole::QueueKey(uint16_t key, uint8_t shift_flags) {
  platform::InputEvent event;
  event.kind = platform::InputEvent::Kind::kKey;
  event.key = key;
  event.shift_flags = shift_flags;
  events.push_back(event);
}

void FakeConsole::QueueMouse(uint8_t column, uint8_t row, uint8_t buttons, uint8_t shift_flags) {
  platform::InputEvent event;
  event.kind = platform::InputEvent::Kind::kMouse;
  event.column = column;
  event.row = row;
  event.buttons = buttons;
  event.shift_flags = shift_flags;
  events.push_back(event);
}

}  // namespace korvane::testing
