/*
 * Carries one DOS program from its first registers to its exit by running the processor in slices
 * and acting on the reason each slice ended. Run starts the timer thread and enters RunSlices,
 * which hands interrupts to Interrupt, elapsed periods to Tick and faults to Abort. Interrupt and
 * Tick change a copy of the registers and write it back; Dispatch edits that copy so that the next
 * slice begins in a handler. The loop can nest: CriticalError runs it again inside a DOS call
 * until the program's handler returns. End only marks the program as ended, and the loops leave
 * when they next test that mark.
 */
#include "platform/cpu/pc_process.h"

#include <condition_variable>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/bios/bios_state.h"
#include "platform/cpu/pc_services.h"
#include "platform/cpu/rom_entries.h"
#include "platform/machine.h"

namespace platform {

namespace {

// The timer's period: 65536 counts of 1.193182 MHz.
constexpr auto kTickPeriod = std::chrono::microseconds(54925);

// Ends a slice at every tick of the PC's timer, from a thread of its own,
// so that a program that makes no call still meets the timer.
class SliceTimer {
 public:
  explicit SliceTimer(Processor& processor)
      : thread_([this, &processor](std::stop_token stop) {
          std::unique_lock lock(mutex_);
          while (!stop.stop_requested()) {
            // The predicate is false throughout, so a spurious wakeup waits on and only the
            // timeout or a stop request ends the wait. Stop is called in both cases, so the
            // processor must outlive this object.
            if (!wake_.wait_for(lock, stop, kTickPeriod, [] { return false; })) processor.Stop();
          }
        }) {}

 private:
  std::mutex mutex_;
  std::condition_variable_any wake_;
  // Declared last: the thread starts after the mutex and the condition variable exist, and is
  // stopped and joined before they are destroyed.
  std::jthread thread_;
};

// What the processor's exceptions are called when no handler takes them.
std::string ExceptionName(uint8_t vector) {
  switch (vector) {
    case 0x00:
      return "Divide overflow";
    case 0x05:
      return "Bound range exceeded";
    case 0x06:
      return "Invalid instruction";
    case 0x0D:
      return "Segment overrun";
    default: {
      char text[40];
      std::snprintf(text, sizeof text, "Processor exception %02Xh", vector);
      return text;
    }
  }
}

}  // namespace

PcProcess::PcProcess(Machine& machine, uint16_t psp, std::string name)
    : machine_(machine),
      psp_(psp),
      name_(std::move(name)),
      ports_(machine),
      processor_(CreateProcessor(machine.memory(), ports_)) {}

PcProcess::~PcProcess() = default;

PcExit PcProcess::Run(const CpuRegisters& start) {
  processor_->set_registers(start);
  Bios& bios = machine_.bios();
  bios.UpdateTickCount();
  // Tick compares with this word, so ticks that passed before the start are not delivered to the
  // program.
  last_tick_ = machine_.memory().ReadWord(bios_layout::kDataSegment, bios_layout::kTickCount);
  SliceTimer timer(*processor_);
  RunSlices(false);
  bios.Refresh();
  return exit_;
}

// `returned_` is cleared on entry and on exit, so that a nested run's return is not taken by an
// outer run for its own. The result is false when the program ended inside the handler.
bool PcProcess::RunSlices(bool until_return) {
  returned_ = false;
  while (!ended_ && !(until_return && returned_)) {
    SliceEnd end = processor_->Run();
    switch (end.kind) {
      case SliceEnd::Kind::kInterrupt:
        Interrupt(end.vector);
        break;
      case SliceEnd::Kind::kStopped:
        Tick();
        break;
      case SliceEnd::Kind::kHalted: {
        CpuRegisters r = processor_->registers();
        if ((r.flags & cpu_flags::kInterrupt) == 0) {
          // HLT is one byte and IP is already behind it; stepping back makes Abort's message name
          // the HLT itself. Abort reads the processor's registers, so the change must be stored
          // first.
          r.ip = static_cast<uint16_t>(r.ip - 1);
          processor_->set_registers(r);
          Abort("Halted with interrupts disabled");
          break;
        }
        // The program waits for an interrupt: the next tick.
        machine_.clock().Sleep(static_cast<unsigned>(kTickPeriod.count() / 1000));
        Tick();
        break;
      }
      case SliceEnd::Kind::kInvalidOpcode:
        Abort("Invalid instruction");
        break;
      case SliceEnd::Kind::kMemoryFault:
        Abort("Memory access beyond the PC's memory");
        break;
      case SliceEnd::Kind::kRunaway:
        Abort("Program ran into memory that holds no code");
        break;
    }
  }
  const bool returned = returned_;
  returned_ = false;
  return returned && !ended_;
}

CriticalAction PcProcess::CriticalError(const CriticalErrorInfo& info) {
  PcMemory& memory = machine_.memory();
  if (memory.ReadWord(0, 0x24 * 4 + 2) == rom_entries::kSegment) return AskAboutFault(info);
  const CpuRegisters saved = processor_->registers();
  // For a write on drive B (1), AH is 38h | 01h = 39h and AL is 01h, so AX is 3901h.
  CpuRegisters r = saved;
  // AH: a disk, which may fail, retry or ignore; bit 0 for a write.
  r.ax = static_cast<uint16_t>((0x38 | (info.writing ? 0x01 : 0x00)) << 8 | info.drive);
  r.di = info.error;
  r.bp = rom_entries::kDataSegment;
  r.si = rom_entries::kEmptyTable;
  // Dispatch pushes CS as it stands here, so the handler's IRET lands on the return trap in the
  // ROM segment, which ends the nested run.
  r.cs = rom_entries::kSegment;
  Dispatch(r, 0x24, rom_entries::kReturnTrap);
  processor_->set_registers(r);
  const bool returned = RunSlices(true);
  // The answer must be read before the registers of the interrupted call are put back over it.
  const uint8_t answer = processor_->registers().al();
  processor_->set_registers(saved);
  if (!returned) return CriticalAction::kFail;
  if (answer == static_cast<uint8_t>(CriticalAction::kAbort)) {
    End(0, kTerminatedByCriticalError);
    return CriticalAction::kFail;
  }
  return answer <= 3 ? static_cast<CriticalAction>(answer) : CriticalAction::kFail;
}

CriticalAction PcProcess::AskAboutFault(const CriticalErrorInfo& info) {
  static constexpr const char* kErrors[] = {
      "Write protect error", "Invalid unit",         "Not ready",   "Bad command",
      "Data error",          "Bad request",          "Seek error",  "Non-DOS disk",
      "Sector not found",    "Printer out of paper", "Write fault", "Read fault",
      "General failure",
  };
  // The table covers errors 0 to 12; a higher number reads as a general failure.
  const char* error = info.error < std::size(kErrors) ? kErrors[info.error] : "General failure";
  Tell(std::string("\r\n") + error + (info.writing ? " writing drive " : " reading drive ") +
       static_cast<char>('A' + info.drive) + "\r\nAbort, Retry, Fail?");
  for (;;) {
    const uint8_t c = ReadKey();
    const char answer = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (answer != 'A' && answer != 'R' && answer != 'F') continue;
    Tell(std::string(1, static_cast<char>(c)) + "\r\n");
    if (answer == 'R') return CriticalAction::kRetry;
    if (answer == 'F') return CriticalAction::kFail;
    End(0, kTerminatedByCriticalError);
    return CriticalAction::kFail;
  }
}

void PcProcess::Tick() {
  Bios& bios = machine_.bios();
  bios.UpdateTickCount();
  PcMemory& memory = machine_.memory();
  const uint32_t tick = memory.ReadWord(bios_layout::kDataSegment, bios_layout::kTickCount);
  if (tick == last_tick_) return;
  // Recorded before the interrupt flag is tested: a tick that finds interrupts off is not
  // delivered later.
  last_tick_ = tick;
  CpuRegisters r = processor_->registers();
  if ((r.flags & cpu_flags::kInterrupt) == 0) return;
  auto vector = [&memory](uint8_t n) {
    return FarPtr{memory.ReadWord(0, static_cast<uint16_t>(n * 4)),
                  memory.ReadWord(0, static_cast<uint16_t>(n * 4 + 2))};
  };
  const FarPtr keyboard = vector(0x09);
  if (keyboard.segment != rom_entries::kSegment && !keyboard.is_null()) KeyboardInterrupt(r);
  // Only a program that hooked the timer has anything more to do at a tick.
  if (vector(0x08) != rom_entries::EntryOf(0x08) || vector(0x1C) != rom_entries::EntryOf(0x1C)) {
    // When a key was dispatched just above, `r` already stands at the INT 09h handler's entry.
    // This frame goes on top of that one, so the timer's handler runs first and its IRET enters
    // the keyboard's.
    Dispatch(r, 0x08, r.ip);
  }
  processor_->set_registers(r);
}

// A key takes two ticks. The first only looks at it (AH=01h), so it stays in the BIOS's buffer,
// and latches its scan code, say 1Eh; the next latches 9Eh, the release. A key with scan code 0 is
// passed over, since 0 in `pressed_scan_code_` means that no key is down.
void PcProcess::KeyboardInterrupt(CpuRegisters& r) {
  Bios& bios = machine_.bios();
  if (pressed_scan_code_ != 0) {
    if (!keyboard_chained_) {
      Registers take;
      take.set_ah(0x00);
      bios.Keyboard(take);
    }
    ports_.LatchKeyboardData(static_cast<uint8_t>(pressed_scan_code_ | 0x80));
    pressed_scan_code_ = 0;
    Dispatch(r, 0x09, r.ip);
    return;
  }
  Registers look;
  look.set_ah(0x01);
  bios.Keyboard(look);
  if (look.zero || look.ah() == 0) return;
  pressed_scan_code_ = look.ah();
  keyboard_chained_ = false;
  ports_.LatchKeyboardData(pressed_scan_code_);
  Dispatch(r, 0x09, r.ip);
}

// Changes only `r` and the program's stack; the caller must still store `r` in the processor. The
// flags are pushed before interrupts and single step are turned off, so the handler's IRET brings
// both back.
void PcProcess::Dispatch(CpuRegisters& r, uint8_t vector, uint16_t return_ip) {
  PcMemory& memory = machine_.memory();
  auto push = [&](uint16_t value) {
    r.sp = static_cast<uint16_t>(r.sp - 2);
    memory.WriteWord(r.ss, r.sp, value);
  };
  push(r.flags);
  push(r.cs);
  push(return_ip);
  r.flags = static_cast<uint16_t>(r.flags & ~(cpu_flags::kInterrupt | cpu_flags::kTrap));
  r.ip = memory.ReadWord(0, static_cast<uint16_t>(vector * 4));
  r.cs = memory.ReadWord(0, static_cast<uint16_t>(vector * 4 + 2));
  redirected_ = true;
}

void PcProcess::Interrupt(uint8_t vector) {
  CpuRegisters r = processor_->registers();
  PcMemory& memory = machine_.memory();
  const uint8_t before = memory.ReadByte(r.cs, static_cast<uint16_t>(r.ip - 1));
  const uint8_t two_before = memory.ReadByte(r.cs, static_cast<uint16_t>(r.ip - 2));
  // A software interrupt leaves IP behind its instruction, so the bytes there tell it from an
  // exception: INT 21h at 0100h stops with IP 0102h, behind CD 21. INT 3 (CC) and INTO (CE) have
  // one byte.
  const bool instruction = (two_before == 0xCD && before == vector) ||
                           (vector == 3 && before == 0xCC) || (vector == 4 && before == 0xCE);
  const FarPtr handler{memory.ReadWord(0, static_cast<uint16_t>(vector * 4)),
                       memory.ReadWord(0, static_cast<uint16_t>(vector * 4 + 2))};
  // A vector that holds no address (no mouse driver) is served as an IRET
  // would serve it, rather than sending the program to 0000:0000.
  const bool served_here = handler.segment == rom_entries::kSegment || handler.is_null();
  if (!instruction) {
    // A processor exception: CS:IP is the instruction that faulted (after
    // a single step, the next one).
    if (!served_here) {
      Dispatch(r, vector, r.ip);
      processor_->set_registers(r);
      return;
    }
    // The BIOS's own single-step handler returns at once.
    if (vector != 0x01) Abort(ExceptionName(vector));
    return;
  }
  // The trap's INT takes two bytes, hence the + 2. The address is compared as well, so the same
  // vector raised elsewhere is handled like any other.
  if (vector == rom_entries::kReturnTrapVector && r.cs == rom_entries::kSegment &&
      r.ip == rom_entries::kReturnTrap + 2) {
    returned_ = true;
    return;
  }
  const bool entry = IsEntryCall(r.cs, r.ip, vector);
  // A hooked handler that chains to the ROM arrives here as an entry call. It is served although
  // the vector is hooked; dispatching it would send it back to the same handler without end.
  if (!entry && !served_here) {
    Dispatch(r, vector, r.ip);
    processor_->set_registers(r);
    return;
  }
  redirected_ = false;
  Serve(vector, r);
  if (ended_) return;
  // The PC's entries return with RETF 2, so a service called through one
  // leaves interrupts on, as DOS's and the BIOS's own handlers do.
  if (entry && !redirected_) r.flags |= cpu_flags::kInterrupt;
  processor_->set_registers(r);
}

void PcProcess::Serve(uint8_t vector, CpuRegisters& r) {
  switch (vector) {
    case 0x20:
      End(0);
      return;
    case 0x21:
      DosCall(*this, r);
      return;
    case 0x23:
      End(0, kTerminatedByCtrlC);
      return;
    case 0x24:
      // Reached when a program issues INT 24h itself or its handler chains to the ROM's; the user
      // is not asked.
      r.set_al(static_cast<uint8_t>(CriticalAction::kFail));
      return;
    case 0x27: {
      // Rounds up to whole paragraphs: DX = 0101h gives 0110h / 16 = 17. The sum needs 32 bits, as
      // DX = FFFFh would wrap in 16; it gives 1000h.
      const uint32_t bytes = uint32_t{r.dx} + 15;
      KeepResident(static_cast<uint16_t>(bytes / 16), 0);
      return;
    }
    case 0x29:
      Tell(std::string(1, static_cast<char>(r.al())));
      return;
    case 0x09:  // the BIOS's keyboard handler: the key stays in its buffer
      keyboard_chained_ = true;
      return;
    case 0x00:
    case 0x01:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
      if (vector == 0x00) Abort(ExceptionName(vector));
      return;
    default:
      BiosCall(*this, vector, r);
      return;
  }
}

std::string PcProcess::Where(const CpuRegisters& r) const {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", r.cs, r.ip);
  return text;
}

void PcProcess::End(uint8_t code, TerminationType type) {
  ended_ = true;
  exit_.code = code;
  exit_.type = type;
  exit_.resident_paragraphs = 0;
  processor_->Stop();
}

void PcProcess::KeepResident(uint16_t paragraphs, uint8_t code) {
  End(code, kTerminatedResident);
  // Must follow End, which sets the count to 0. At least 6 paragraphs (96 bytes) are kept.
  exit_.resident_paragraphs = paragraphs < 6 ? 6 : paragraphs;
}

void PcProcess::Abort(const std::string& what) {
  const CpuRegisters r = processor_->registers();
  Tell("\r\n" + what + " at " + Where(r) + ".\r\n" + name_ + " was ended.\r\n");
  End(0xFF);
}

void PcProcess::Tell(std::string_view text) {
  Registers r;
  for (char c : text) {
    // The cast to uint8_t keeps a character above 7Fh from spreading its sign into AH, which must
    // stay 0Eh (teletype output).
    r.ax = static_cast<uint16_t>(0x0E00 | static_cast<uint8_t>(c));
    machine_.bios().Video(r);
  }
}

void PcProcess::Write(uint8_t character) {
  Write(std::string_view(reinterpret_cast<const char*>(&character), 1));
}

void PcProcess::Write(std::string_view text) {
  if (output_ == kConsole) {
    Tell(text);
  } else {
    (void)machine_.dos().Write(output_, text.data(), static_cast<uint16_t>(text.size()));
  }
}

uint8_t PcProcess::ReadCharacter() {
  if (input_ == kConsole) return ReadKey();
  uint8_t c = 0;
  auto got = machine_.dos().Read(input_, &c, 1);
  // A failed read gives Ctrl-Z too, like the file's end.
  return got.ok() && got.value == 1 ? c : 0x1A;
}

uint8_t PcProcess::ReadKey() {
  if (pending_scan_code_ != 0) {
    const uint8_t scan = pending_scan_code_;
    pending_scan_code_ = 0;
    return scan;
  }
  Registers r;
  r.set_ah(0x00);
  machine_.bios().Keyboard(r);
  if (r.al() == 0 || r.al() == 0xE0) {
    // F1 (AH = 3Bh, AL = 0) returns 0 now and 3Bh at the next call.
    if (r.al() == 0) pending_scan_code_ = r.ah();
    if (r.ah() == 0) pending_scan_code_ = 0;
    return 0;
  }
  return r.al();
}

bool PcProcess::CharacterWaiting() {
  // A redirected input is always ready, since its end also reads as a character; the kept second
  // half of an extended key counts too.
  if (input_ != kConsole || pending_scan_code_ != 0) return true;
  Registers r;
  r.set_ah(0x01);
  machine_.bios().Keyboard(r);
  return !r.zero;
}

bool PcProcess::CtrlCTypedAhead() {
  // The kept scan code is what the next read gives, so a Ctrl-C behind it is not next yet.
  if (pending_scan_code_ != 0) return false;
  Registers r;
  r.set_ah(0x01);
  machine_.bios().Keyboard(r);
  if (r.zero || r.al() != 0x03) return false;
  r.set_ah(0x00);
  machine_.bios().Keyboard(r);
  return true;
}

void PcProcess::CtrlC(CpuRegisters& r) {
  Tell("^C\r\n");
  PcMemory& memory = machine_.memory();
  const uint16_t segment = memory.ReadWord(0, 0x23 * 4 + 2);
  if (segment == rom_entries::kSegment) {
    End(0, kTerminatedByCtrlC);
    return;
  }
  // The return address is the two-byte INT itself: for a call at 0150h, IP is 0152h and 0150h is
  // pushed, so the handler's IRET makes the call again. Interrupt stores `r` afterwards.
  Dispatch(r, 0x23, static_cast<uint16_t>(r.ip - 2));
}

}  // namespace platform
