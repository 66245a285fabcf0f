#include "platform/bios/bios.h"
#include "platform/bios/bios_state.h"

namespace platform {

namespace {

uint16_t Clamp(uint16_t value, uint16_t limit) {
  return value > limit ? limit : value;
}

}  // namespace

// The mouse driver of interrupt 33h, in text mode: 8 units a cell, 640 x 200.
void Bios::Mouse(Registers& r) {
  MouseDriverState& mouse = state_->mouse;
  if (!mouse.present) {
    if (r.ax == 0) r.bx = 0;
    return;
  }
  // Only the calls that read the mouse are looks that take in new input;
  // setting the driver up must not consume what the user (or a key script)
  // does next.
  if (r.ax == 0x0003 || r.ax == 0x0005 || r.ax == 0x0006) {
    const bool second = r.bx == 1;
    LookAt(LookKind::kMouse, r.ax == 0x0003   ? kLookMousePosition
                             : r.ax == 0x0005 ? (second ? kLookPresses1 : kLookPresses0)
                                              : (second ? kLookReleases1 : kLookReleases0));
  } else {
    NoteServiceCall();
  }
  switch (r.ax) {
    case 0x0000:  // reset: hidden, in the middle, software pointer
      mouse.show_counter = -1;
      mouse.x = 320;
      mouse.y = 96;
      mouse.presses = {};
      mouse.screen_mask = 0xFFFF;
      mouse.pointer_mask = 0x7700;
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 0x0001:
      if (mouse.show_counter < 0) ++mouse.show_counter;
      break;
    case 0x0002:
      --mouse.show_counter;
      break;
    case 0x0003:
      r.bx = mouse.buttons;
      r.cx = mouse.x;
      r.dx = mouse.y;
      break;
    case 0x0004:
      mouse.x = static_cast<uint16_t>(Clamp(r.cx, 639) & ~7);
      mouse.y = static_cast<uint16_t>(Clamp(r.dx, 199) & ~7);
      break;
    case 0x0005: {
      unsigned button = r.bx < 2 ? r.bx : 0;
      r.ax = mouse.buttons;
      r.bx = mouse.presses[button];
      r.cx = mouse.press_x[button];
      r.dx = mouse.press_y[button];
      mouse.presses[button] = 0;
      break;
    }
    case 0x000A:
      if (r.bx == 0) {
        mouse.screen_mask = r.cx;
        mouse.pointer_mask = r.dx;
      } else {
        // The hardware cursor as pointer: shown as a cell in reverse video.
        mouse.screen_mask = 0xFFFF;
        mouse.pointer_mask = 0x7700;
      }
      break;
    default:
      break;
  }
}

}  // namespace platform
