#include <time.h>

#include <cstdio>
#include <string>

#include "platform/bios/bios_state.h"
#include "platform/cpu/pc_process.h"
#include "platform/cpu/pc_services.h"
#include "platform/machine.h"

namespace platform {

namespace {

uint8_t Bcd(int value) {
  return static_cast<uint8_t>((value / 10) << 4 | value % 10);
}

bool IsTextMode(uint8_t mode) {
  return mode <= 3 || mode == 7;
}

// The real-time clock's date or time (interrupt 1Ah functions 02h, 04h), in BCD.
void RealTimeClock(Machine& machine, CpuRegisters& r) {
  machine.bios().LookAtClock(r.ah() == 0x02 ? Bios::kLookDosTime : Bios::kLookDosDate);
  time_t now = static_cast<time_t>(machine.clock().UnixSeconds());
  struct tm t {};
  localtime_r(&now, &t);
  if (r.ah() == 0x02) {
    r.cx = static_cast<uint16_t>(Bcd(t.tm_hour) << 8 | Bcd(t.tm_min));
    r.dx = static_cast<uint16_t>(Bcd(t.tm_sec) << 8);
  } else {
    const int year = t.tm_year + 1900;
    r.cx = static_cast<uint16_t>(Bcd(year / 100) << 8 | Bcd(year % 100));
    r.dx = static_cast<uint16_t>(Bcd(t.tm_mon + 1) << 8 | Bcd(t.tm_mday));
  }
  r.flags &= static_cast<uint16_t>(~cpu_flags::kCarry);
}

}  // namespace

Registers ServiceRegisters(const CpuRegisters& r) {
  Registers s;
  static_cast<GeneralRegisters&>(s) = r;
  s.si = r.si;
  s.di = r.di;
  s.ds = r.ds;
  s.es = r.es;
  s.carry = (r.flags & cpu_flags::kCarry) != 0;
  s.zero = (r.flags & cpu_flags::kZero) != 0;
  return s;
}

void TakeAnswer(const Registers& answer, CpuRegisters& r) {
  static_cast<GeneralRegisters&>(r) = answer;
  r.si = answer.si;
  r.di = answer.di;
  r.ds = answer.ds;
  r.es = answer.es;
  r.flags = static_cast<uint16_t>((r.flags & ~(cpu_flags::kCarry | cpu_flags::kZero)) |
                                  (answer.carry ? cpu_flags::kCarry : 0) |
                                  (answer.zero ? cpu_flags::kZero : 0));
}

void BiosCall(PcProcess& process, uint8_t vector, CpuRegisters& r) {
  Machine& machine = process.machine();
  Bios& bios = machine.bios();
  PcMemory& memory = machine.memory();
  switch (vector) {
    case 0x10: {
      if (r.ah() == 0x00 && !IsTextMode(r.al() & 0x7F)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%02Xh", r.al() & 0x7F);
        // The screen is given back as the program found it, in text.
        Registers text = ServiceRegisters(r);
        text.ax = memory.ReadByte(bios_layout::kDataSegment, bios_layout::kVideoMode);
        bios.Video(text);
        process.Abort(std::string("This program needs a graphics display (video mode ") + mode +
                      ")");
        return;
      }
      Registers s = ServiceRegisters(r);
      if (r.ah() == 0x13) s.si = r.bp;  // the string is at ES:BP
      bios.Video(s);
      if (r.ah() == 0x13) s.si = r.si;
      TakeAnswer(s, r);
      return;
    }
    case 0x11:
      r.ax = bios.Equipment();
      return;
    case 0x12:
      bios.NoteServiceCall();
      r.ax = memory.ReadWord(bios_layout::kDataSegment, bios_layout::kMemorySize);
      return;
    case 0x13: {
      Registers s = ServiceRegisters(r);
      if (r.dl() >= 0x80) {  // no hard disk answers the BIOS
        s.set_ah(0x01);
        s.carry = true;
      } else {
        bios.Diskette(s);
      }
      if ((r.ah() == 0x02) && !s.carry) {
        process.processor().MemoryWritten(FarPtr{r.bx, r.es}.linear(), uint32_t{r.al()} * 512);
      }
      TakeAnswer(s, r);
      return;
    }
    case 0x14:  // no serial port
      bios.NoteServiceCall();
      r.ax = 0x8000;
      return;
    case 0x15:  // no extended memory, no services of an AT's system BIOS
      bios.NoteServiceCall();
      if (r.ah() == 0x88) {
        r.ax = 0;
        r.flags &= static_cast<uint16_t>(~cpu_flags::kCarry);
      } else {
        r.set_ah(0x86);
        r.flags |= cpu_flags::kCarry;
      }
      return;
    case 0x16: {
      Registers s = ServiceRegisters(r);
      bios.Keyboard(s);
      TakeAnswer(s, r);
      return;
    }
    case 0x17:  // no printer: the port times out
      bios.NoteServiceCall();
      r.set_ah(0x01);
      return;
    case 0x1A:
      if (r.ah() == 0x02 || r.ah() == 0x04) {
        RealTimeClock(machine, r);
        return;
      } else {
        Registers s = ServiceRegisters(r);
        bios.TimeOfDay(s);
        TakeAnswer(s, r);
      }
      return;
    case 0x33: {
      if (memory.ReadWord(0, 0x33 * 4 + 2) == 0) return;
      Registers s = ServiceRegisters(r);
      bios.Mouse(s);
      TakeAnswer(s, r);
      return;
    }
    case 0x19:
    case 0x18:
      process.End(0);
      return;
    case 0x2F:  // the multiplex interrupt: nothing is installed
      if (r.ah() != 0x16 || r.al() != 0x00) r.set_al(0x00);
      return;
    case 0x25:
    case 0x26:  // absolute disk access: the drive is not ready
      r.ax = 0x8002;
      r.flags |= cpu_flags::kCarry;
      // These two return with the flags left on the stack, as DOS's do.
      r.sp = static_cast<uint16_t>(r.sp - 2);
      memory.WriteWord(r.ss, r.sp, r.flags);
      return;
    default:
      // The timer, the keyboard's hardware interrupt, Ctrl-Break, the
      // user timer tick and DOS's idle call have nothing to do here.
      return;
  }
}

}  // namespace platform
