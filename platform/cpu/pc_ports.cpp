#include "platform/cpu/pc_ports.h"

#include "platform/bios/bios_state.h"
#include "platform/machine.h"

namespace platform {

namespace {

constexpr uint16_t kTimer0 = 0x40;
constexpr uint16_t kTimer2 = 0x42;
constexpr uint16_t kTimerControl = 0x43;
constexpr uint16_t kKeyboardData = 0x60;
constexpr uint16_t kSpeakerGate = 0x61;
constexpr uint16_t kKeyboardStatus = 0x64;
constexpr uint32_t kTimerHertz = 1193182;
// A tone that a program starts on the speaker rings this long on the
// terminal, which cannot hold one until it is stopped.
constexpr unsigned kSpeakerToneMs = 100;

bool IsCrtc(uint16_t port) {
  return port == 0x3B4 || port == 0x3B5 || port == 0x3D4 || port == 0x3D5;
}

}  // namespace

PcPorts::PcPorts(Machine& machine) : machine_(machine) {}

uint16_t PcPorts::Counter0() const {
  uint64_t ms = machine_.clock().MonotonicMilliseconds();
  return static_cast<uint16_t>(0x10000 - (ms * kTimerHertz / 1000) % 0x10000);
}

uint8_t PcPorts::In(uint16_t port) {
  Bios& bios = machine_.bios();
  switch (port) {
    case kTimer0: {
      if (latch_bytes_ == 0) {
        latched_ = Counter0();
        latch_bytes_ = 2;
      }
      const uint8_t value =
          latch_bytes_ == 2 ? static_cast<uint8_t>(latched_) : static_cast<uint8_t>(latched_ >> 8);
      --latch_bytes_;
      return value;
    }
    case kSpeakerGate:
      // Bit 4 (memory refresh) and bit 5 (timer 2's output) flip at every
      // read, so loops that time themselves on them go on.
      refresh_toggle_ ^= 0x30;
      return static_cast<uint8_t>((port61_ & 0x0F) | refresh_toggle_);
    case kKeyboardStatus: {
      if (keyboard_latched_) return keyboard_data_read_ ? 0x14 : 0x15;
      Registers r;
      r.set_ah(0x01);
      bios.Keyboard(r);
      return r.zero ? 0x14 : 0x15;  // system flag, command written last; bit 0: data waiting
    }
    case kKeyboardData: {
      if (keyboard_latched_) {
        keyboard_data_read_ = true;
        return keyboard_data_;
      }
      Registers r;
      r.set_ah(0x01);
      bios.Keyboard(r);
      return r.zero ? 0 : r.ah();
    }
    default:
      return bios.In(port);
  }
}

void PcPorts::Out(uint16_t port, uint8_t value) {
  Bios& bios = machine_.bios();
  switch (port) {
    case kTimerControl:
      if ((value & 0xC0) == 0x00 && (value & 0x30) == 0) {
        latched_ = Counter0();
        latch_bytes_ = 2;
      }
      if ((value & 0xC0) == 0x80) speaker_low_next_ = true;
      return;
    case kTimer2:
      if (speaker_low_next_) {
        speaker_divisor_ = static_cast<uint16_t>((speaker_divisor_ & 0xFF00) | value);
      } else {
        speaker_divisor_ = static_cast<uint16_t>((speaker_divisor_ & 0x00FF) | value << 8);
      }
      speaker_low_next_ = !speaker_low_next_;
      return;
    case kSpeakerGate: {
      const bool was_on = (port61_ & 3) == 3;
      port61_ = value;
      if (!was_on && (value & 3) == 3 && speaker_divisor_ != 0) {
        bios.Tone(kTimerHertz / speaker_divisor_, kSpeakerToneMs);
      }
      return;
    }
    case kTimer0:
      return;
    default:
      break;
  }
  bios.Out(port, value);
  if (!IsCrtc(port)) return;
  if ((port & 1) == 0) {
    crtc_index_ = value & 0x1F;
    return;
  }
  // The cursor location registers move the cursor that the BIOS keeps, so
  // a program that sets it through the CRTC sees it on the screen.
  if (crtc_index_ == 0x0E || crtc_index_ == 0x0F) {
    PcMemory& memory = machine_.memory();
    const uint16_t at = memory.ReadWord(bios_layout::kDataSegment, bios_layout::kCursorPosition);
    uint16_t offset = static_cast<uint16_t>((at >> 8) * 80 + (at & 0xFF));
    if (crtc_index_ == 0x0E) {
      offset = static_cast<uint16_t>((offset & 0x00FF) | value << 8);
    } else {
      offset = static_cast<uint16_t>((offset & 0xFF00) | value);
    }
    if (offset < 2000) {
      memory.WriteWord(bios_layout::kDataSegment, bios_layout::kCursorPosition,
                       static_cast<uint16_t>((offset / 80) << 8 | offset % 80));
    }
  }
}

}  // namespace platform
