#pragma once

#include <cstdint>
#include <memory>

#include "platform/pc/registers.h"

namespace platform {

class Machine;
class DisketteController;

// The display adapter that KORVANE_VIDEO asks the machine to have.
enum class VideoAdapter : uint8_t {
  kVga, kEga, kEga64, kCga, kMda, kHercules, kVgaMono, kEgaMono, kMultitasker,
};

// The PC's BIOS, ports and devices as the shell's algorithms query them.
// Register-level services take the registers as the interrupt would and
// answer in them. Calling any service brings the display and the BIOS data
// area (tick count at 0040:006C) up to date first, as time passing does on a PC.
class Bios {
 public:
  explicit Bios(Machine& machine);
  ~Bios();
  Bios(const Bios&) = delete;
  Bios& operator=(const Bios&) = delete;

  void Video(Registers& r);     // interrupt 10h
  void Keyboard(Registers& r);  // interrupt 16h
  uint16_t Equipment();         // interrupt 11h
  void Diskette(Registers& r);  // interrupt 13h: ES:BX buffers lie in PC memory
  void Mouse(Registers& r);     // interrupt 33h (the mouse driver); vector 33h is null without it

  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  uint8_t ReadCmos(uint8_t reg);

  // The speaker: a tone of `hertz` for `milliseconds`.
  void Tone(unsigned hertz, unsigned milliseconds);

  // Shows video memory on the front end now (only what changed is sent).
  void Refresh();

  // Brings the tick count at 0040:006C up to the clock; DOS services call it
  // so that a program reading the count directly sees time pass.
  void UpdateTickCount();

  VideoAdapter adapter() const;
  // The diskette drives behind interrupt 13h, for DOS's diskette driver.
  DisketteController& diskettes();

  // What a program does when the headless key script is used up while it
  // waits for input (the shell leaves as after Alt-X). Without a handler the
  // program ends with exit code 0.
  using EndOfInputHandler = void (*)();
  void SetEndOfInputHandler(EndOfInputHandler handler);

  struct State;

 private:
  void InitialiseMemory();
  // Takes at most one event from the console, waiting up to `timeout_ms`.
  void PumpInput(int timeout_ms);
  uint16_t ActiveSegment() const;
  uint8_t ReadColorStatus();

  Machine& machine_;
  std::unique_ptr<State> state_;
};

}  // namespace platform
