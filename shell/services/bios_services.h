#pragma once

#include <cstdint>

#include "platform/pc/registers.h"

namespace korvane {

// Thin routines over the BIOS and the mouse driver. Their meaning belongs to
// the screen, keyboard, mouse and format code that calls them; this layer
// only makes the calls.

// ---- keyboard (interrupt 16h) ----

// Waits for a key: the character code for a key that has one (high byte 0),
// else the scan code in the high byte and 0 in the low byte.
[[nodiscard]] uint16_t BiosReadKey();
// The waiting key's code, as BiosReadKey would return it, left in the
// buffer; 0 when none waits. A waiting code 0 (Ctrl-Break) is taken out and
// skipped.
[[nodiscard]] uint16_t BiosKeyReady();
// The BIOS shift flags (bit 0 right shift, 1 left shift, 2 Ctrl, 3 Alt).
[[nodiscard]] uint8_t BiosShiftFlags();
// Bracket a long disk operation (format, drive search, directory read) and
// the dialogs shown inside it.
void BeginLongOperation();
void EndLongOperation();

// ---- video (interrupt 10h) and ports ----

void VideoService(platform::Registers& r);
// Puts the hardware cursor of page 0 at `row`, `column` (0-based).
void SetCursorPosition(uint8_t row, uint8_t column);
// Sets the cursor's start and end scan lines (start << 8 | end; 2000h hides it).
void SetCursorShape(uint16_t shape);
// The current video mode number.
[[nodiscard]] uint8_t ReadVideoMode();
[[nodiscard]] uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);
// The BIOS equipment word (interrupt 11h).
[[nodiscard]] uint16_t EquipmentWord();

// ---- mouse driver (interrupt 33h) ----

// True when a mouse driver has hooked interrupt 33h.
[[nodiscard]] bool MouseDriverPresent();
void MouseService(platform::Registers& r);

// ---- diskettes and machine (interrupt 13h, CMOS, ROM) ----

void DisketteService(platform::Registers& r);
[[nodiscard]] uint8_t ReadCmos(uint8_t reg);
// The machine identification byte at F000:FFFE.
[[nodiscard]] uint8_t MachineIdByte();

// ---- timer ----

// The BIOS tick count (18.2 a second), read with interrupt 1Ah: a look at
// the clock.
[[nodiscard]] uint32_t BiosTickCount();

}  // namespace korvane
