#pragma once

#include <cstdint>

#include "platform/cpu/processor.h"

namespace platform {

class Machine;

// The ports that text programs touch: the display's status and CRTC (the
// BIOS's), the timer's counters, the speaker gate and the keyboard
// controller. Everything else reads as no device (FFh) and takes writes.
//
// Invariants: `crtc_index_` is the last index written to the CRTC;
// `latched_` holds the counter read next from port 40h while `latch_bytes_`
// is nonzero (low byte first).
class PcPorts : public PortSpace {
 public:
  explicit PcPorts(Machine& machine);

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  // The scan code that the keyboard controller holds for a program's own
  // INT 09h handler (a press, or a release with bit 7): port 60h reads it
  // from now on, instead of the key the BIOS would give next.
  void LatchKeyboardData(uint8_t scan_code) {
    keyboard_data_ = scan_code;
    keyboard_latched_ = true;
    keyboard_data_read_ = false;
  }

 private:
  // Timer channel 0's count now: it runs down from 65536 at 1.193182 MHz.
  uint16_t Counter0() const;

  Machine& machine_;
  uint8_t crtc_index_ = 0;
  uint16_t latched_ = 0;
  int latch_bytes_ = 0;
  uint16_t speaker_divisor_ = 0;
  bool speaker_low_next_ = true;
  uint8_t port61_ = 0;
  uint8_t refresh_toggle_ = 0;
  uint8_t keyboard_data_ = 0;
  bool keyboard_latched_ = false;
  bool keyboard_data_read_ = false;
};

}  // namespace platform
