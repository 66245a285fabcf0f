#pragma once

#include <cstdint>
#include <memory>

#include "platform/frontend/console.h"
#include "platform/pc/registers.h"

namespace platform {

class Machine;
class DisketteController;

// The display adapter that KORVANE_VIDEO asks the machine to have.
enum class VideoAdapter : uint8_t {
  kVga,
  kEga,
  kEga64,
  kCga,
  kMda,
  kHercules,
  kVgaMono,
  kEgaMono,
  kMultitasker,
};

// The PC's BIOS, ports and devices as the shell's algorithms query them.
// Register-level services take the registers as the interrupt would and
// answer in them. Calling any service brings the BIOS data area (tick count
// at 0040:006C) up to date first, as time passing does on a PC.
//
// The screen goes to the front end when the program waits (a waiting look,
// see LookHistory), at every emulated frame of the retrace, and while the
// program works at most every kWorkFrameMs, so the front end shows the net
// change of the program's drawing and no states in between.
class Bios {
 public:
  explicit Bios(Machine& machine);
  ~Bios();
  Bios(const Bios&) = delete;
  Bios& operator=(const Bios&) = delete;

  void Video(Registers& r);      // interrupt 10h
  void Keyboard(Registers& r);   // interrupt 16h
  uint16_t Equipment();          // interrupt 11h
  void Diskette(Registers& r);   // interrupt 13h: ES:BX buffers lie in PC memory
  void Mouse(Registers& r);      // interrupt 33h (the mouse driver); vector 33h is null without it
  void TimeOfDay(Registers& r);  // interrupt 1Ah: AH 0 reads the tick count, a look at the clock

  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);
  uint8_t ReadCmos(uint8_t reg);

  // The speaker: a tone of `hertz` for `milliseconds`.
  void Tone(unsigned hertz, unsigned milliseconds);

  // Shows video memory on the front end now (only what changed is sent).
  void Refresh();

  // Notes a service call that is not a look at the keyboard, mouse or clock
  // (DOS notes each of its services here).
  void NoteServiceCall();
  // Which look a service call is (LookHistory tells a loop's turns apart by them).
  enum LookService : uint8_t {
    kLookReadKey,
    kLookKeyStatus,
    kLookMousePosition,
    kLookPresses0,
    kLookPresses1,
    kLookReleases0,
    kLookReleases1,
    kLookDosTime,
    kLookDosDate,
    kLookTickCount,
  };
  // A look at the clock (DOS date and time, the tick count).
  void LookAtClock(LookService which);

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
  // Tells the front end that video memory holds what the program found.
  void ScreenFound();
  // A look of `kind`: takes at most one event from the console; a waiting
  // look sleeps on it until input comes or the next tick is due.
  // `blocking` for a key read that cannot go on without a key, which always
  // waits.
  void LookAt(LookKind kind, LookService which, bool blocking = false);
  // Milliseconds from now until the first tick after the last turn of
  // looks of `kind` began (0 when it is due).
  int WaitBeforeNextTick(LookKind kind) const;
  void Apply(const InputEvent& event);
  // Sends the screen while the program works, once kWorkFrameMs have passed
  // since it last waited or the screen was last sent.
  void RefreshWhileWorking();
  uint16_t ActiveSegment() const;
  // The text output services of interrupt 10h that DOS programs call
  // (characters at the cursor, teletype, strings).
  void TextOutput(Registers& r);
  uint8_t ReadColorStatus();

  Machine& machine_;
  std::unique_ptr<State> state_;
};

}  // namespace platform
