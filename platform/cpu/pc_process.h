#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cpu/pc_ports.h"
#include "platform/cpu/processor.h"
#include "platform/dos/dos.h"

namespace platform {

class Machine;

// How a program on the PC's processor ended: DOS's termination type and
// exit code, and for a program that stays resident the paragraphs it keeps.
struct PcExit {
  uint8_t code = 0;
  TerminationType type = kTerminatedNormally;
  uint16_t resident_paragraphs = 0;
};

// One DOS program running on the PC's processor, between its load and its
// end. It runs the processor in slices: an interrupt ends a slice and is
// served here by vector, by the PC's BIOS and DOS for the vectors that
// point into the ROM and by the program's own handler for a vector it has
// hooked; the 18.2 Hz timer ends a slice too, and delivers INT 08h when the
// program has hooked it or INT 1Ch.
//
// Invariant: while `ended_` is false the program runs; the registers of the
// call being served are `call_` from the start of a service to its end.
class PcProcess {
 public:
  PcProcess(Machine& machine, uint16_t psp, std::string name);
  ~PcProcess();
  PcProcess(const PcProcess&) = delete;
  PcProcess& operator=(const PcProcess&) = delete;

  // Runs the program from `start` until it ends.
  PcExit Run(const CpuRegisters& start);

  Machine& machine() { return machine_; }
  Processor& processor() { return *processor_; }
  uint16_t psp() const { return psp_; }
  const std::string& name() const { return name_; }

  // Ends the program as DOS function 4Ch does.
  void End(uint8_t code, TerminationType type = kTerminatedNormally);
  // Ends it keeping `paragraphs` of its block (function 31h, INT 27h).
  void KeepResident(uint16_t paragraphs, uint8_t code);
  // Ends it with one message on the screen that says what happened, at
  // which address (CS:IP of the instruction, or behind the call) and that
  // the program was ended.
  void Abort(const std::string& what);

  // Standard input and output of DOS: the console (characters through the
  // BIOS teletype, keys through the BIOS keyboard, extended keys as a 0 and
  // then their scan code), or the files that the command line's < and >
  // named (a file's end reads as Ctrl-Z).
  void Write(uint8_t character);
  void Write(std::string_view text);
  uint8_t ReadCharacter();
  bool CharacterWaiting();
  static constexpr uint16_t kConsole = 0xFFFF;
  void RedirectStandardFiles(uint16_t input, uint16_t output) {
    input_ = input;
    output_ = output;
  }
  uint16_t standard_input() const { return input_; }
  uint16_t standard_output() const { return output_; }
  // Whether the next key typed is Ctrl-C; it is taken then.
  bool CtrlCTypedAhead();
  // Ctrl-C read from the console: the program's INT 23h handler runs, and
  // the DOS call is made again when it returns; without one the program
  // ends as DOS ends it.
  void CtrlC(CpuRegisters& r);
  // Whether the program's call was answered by sending it to a handler
  // (the registers must then be left as that handler's entry).
  bool redirected() const { return redirected_; }

  // A device failure during one of the program's DOS calls: its INT 24h
  // handler decides, or the PC asks the user as DOS's command interpreter
  // does (Abort, Retry, Fail?). Abort ends the program.
  CriticalAction CriticalError(const CriticalErrorInfo& info);

  // Sends interrupt `vector` to the program's handler, as the processor
  // does: flags, CS and IP (`return_ip`) pushed, interrupts off.
  void Dispatch(CpuRegisters& r, uint8_t vector, uint16_t return_ip);

 private:
  // Runs slices until the program ends or, with `until_return`, until a
  // handler that the PC called returns to the return trap; true then.
  bool RunSlices(bool until_return);
  // The PC's own question about a device failure.
  CriticalAction AskAboutFault(const CriticalErrorInfo& info);
  // Serves an interrupt that ended a slice.
  void Interrupt(uint8_t vector);
  // Serves `vector` with the PC's own services.
  void Serve(uint8_t vector, CpuRegisters& r);
  // The timer's tick between slices.
  void Tick();
  // At a tick, for a program that hooked INT 09h: the next key the BIOS
  // takes in goes to its handler as a press, and at the following tick as
  // a release; a handler that does not chain to the BIOS's keeps the key
  // out of the BIOS's buffer, as on a PC.
  void KeyboardInterrupt(CpuRegisters& r);
  std::string Where(const CpuRegisters& r) const;
  // Text on the screen and a key from the keyboard, whatever standard
  // output and input are (the PC's own messages and questions).
  void Tell(std::string_view text);
  uint8_t ReadKey();

  Machine& machine_;
  uint16_t psp_;
  std::string name_;
  PcPorts ports_;
  std::unique_ptr<Processor> processor_;
  bool ended_ = false;
  bool redirected_ = false;
  bool returned_ = false;
  PcExit exit_;
  uint32_t last_tick_ = 0;
  uint8_t pending_scan_code_ = 0;
  uint8_t pressed_scan_code_ = 0;  // the key sent to INT 09h at the last tick, if any
  bool keyboard_chained_ = false;  // its handler called the BIOS's since
  uint16_t input_ = kConsole;
  uint16_t output_ = kConsole;
};

}  // namespace platform
