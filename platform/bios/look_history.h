#pragma once

#include <array>
#include <cstdint>

#include "platform/frontend/console.h"

namespace platform {

// Tells the program's looks at the keyboard, mouse and clock that are waits
// from those in the middle of work, so that a key script reaches a program
// only where a person at the keyboard would be waited for.
//
// A look is quiet when the program made no other service call since its
// previous look of the same kind, and it waits when that previous look was
// quiet too: a wait loop waits from its second or third turn, while looks
// between disk calls, or a flush before a box is drawn, never do. (One
// quiet look is not enough: the clock's redraw looks at the mouse pointer
// between the time and the drawing.) Looks of the other kinds do not count as other calls (a wait
// loop looks at the clock, the keys and the mouse in turn). Looks of one kind that follow each
// other with nothing between are one look (the mouse's buttons and its two press counters, the time
// and then the date) until one of them comes again, which starts the next turn of the program's
// loop (a loop that only polls the keyboard). Something new that a look brings
// (a key, a mouse event, a clock that moved, a script step) counts as a
// call: the program reacts to it before it waits again.
//
// Invariants: `calls_` counts the calls that are not looks; `calls_at_[k]`
// is its value at the last look of kind k (kNever before the first) and
// `quiet_[k]` whether that look was quiet;
// `last_` is the kind of the look that was the program's very last call, if
// it was one, with `last_waiting_` its verdict and `run_` the bits of the
// looks (`which`, 0-31) made since that kind's run of looks began.
class LookHistory {
 public:
  // A service call that is not a look, or something new that a look brought.
  void Call() {
    ++calls_;
    last_ = kNone;
  }

  // Judges look `which` (0-31: the service and what it reads) of `kind`
  // and notes it: true when it waits.
  bool Judge(LookKind kind, uint8_t which) {
    const auto k = static_cast<uint8_t>(kind);
    const uint32_t bit = uint32_t{1} << which;
    if (last_ == k && (run_ & bit) == 0) {
      run_ |= bit;
      began_turn_ = false;
      return last_waiting_;
    }
    began_turn_ = true;
    const bool quiet = calls_at_[k] == calls_;
    last_waiting_ = quiet && quiet_[k];
    quiet_[k] = quiet;
    calls_at_[k] = calls_;
    last_ = k;
    run_ = bit;
    return last_waiting_;
  }

  // Whether the look last judged began a turn of the program's loop rather
  // than going on with the run of looks of its kind.
  bool began_turn() const { return began_turn_; }

 private:
  static constexpr uint64_t kNever = ~uint64_t{0};
  static constexpr uint8_t kNone = 0xFF;

  uint64_t calls_ = 0;
  std::array<uint64_t, 3> calls_at_{kNever, kNever, kNever};
  std::array<bool, 3> quiet_{};
  uint8_t last_ = kNone;
  bool last_waiting_ = false;
  uint32_t run_ = 0;
  bool began_turn_ = false;
};

}  // namespace platform
