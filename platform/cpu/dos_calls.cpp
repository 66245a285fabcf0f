/*
 * Carries out the DOS functions a program asks for through its registers, chosen by the number in
 * AH. DosCall takes the register set, fetches strings and buffers from the program's memory, hands
 * file, memory and clock work to Dos and console work to PcProcess, and writes the answer back
 * into the same registers. Small helpers turn a status or result into AX and the carry flag, and
 * the longer functions have helpers of their own. Numbers the switch does not know go to FcbCall,
 * and if that refuses them too the process is aborted. A typed line that was only partly read is
 * kept between calls.
 */
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/cpu/pc_process.h"
#include "platform/cpu/pc_program.h"
#include "platform/cpu/pc_services.h"
#include "platform/cpu/rom_entries.h"
#include "platform/dos/dos_state.h"
#include "platform/machine.h"

namespace platform {

namespace {

// The country information of function 38h (the United States' conventions).
constexpr uint8_t kCountryInfo[] = {
    0x00, 0x00, '$', 0, 0, 0, 0, ',', 0, '.', 0, '-', 0, ':', 0, 0x00, 0x02, 0x00,
};

// Clears carry alone, so the other flags go back to the caller as they came.
void Succeed(CpuRegisters& r) {
  r.flags &= static_cast<uint16_t>(~cpu_flags::kCarry);
}

// The error replaces all of AX, so anything a handler has put in AL or AH is lost once it fails.
void Fail(CpuRegisters& r, uint16_t error) {
  r.ax = error;
  r.flags |= cpu_flags::kCarry;
}

// For functions without a result in AX: on success AX keeps what the caller had in it.
void Answer(CpuRegisters& r, DosStatus status) {
  if (status.ok()) {
    Succeed(r);
  } else {
    Fail(r, status.error);
  }
}

// The value is cut to 16 bits, enough for handles, segments and byte counts. A file position needs
// 32 bits, so function 42h splits it by hand instead.
template <typename T>
void AnswerAx(CpuRegisters& r, const DosResult<T>& result) {
  if (result.ok()) {
    r.ax = static_cast<uint16_t>(result.value);
    Succeed(r);
  } else {
    Fail(r, result.error);
  }
}

void SetZero(CpuRegisters& r, bool zero) {
  r.flags = static_cast<uint16_t>(zero ? r.flags | cpu_flags::kZero : r.flags & ~cpu_flags::kZero);
}

// The console functions that read a character (01h, 07h, 08h, 06h with FFh).
struct ConsoleRead {
  // A zero byte, the lead of an extended key, is not echoed even when this is set.
  bool echo;
  bool checks_ctrl_c;
};

// Function 0Ah: a line read into the buffer at DS:DX (its size in the first
// byte), echoed, with Backspace; the count read goes into the second byte.
void ReadLine(PcProcess& process, CpuRegisters& r, uint8_t* buffer) {
  // The size includes the closing carriage return but not the two leading bytes, so the buffer
  // takes up room + 2 bytes.
  const uint8_t room = buffer[0];
  // With size 0 there is no place even for the carriage return; nothing is read and the count byte
  // stays as it was.
  if (room == 0) return;
  uint8_t count = 0;
  for (;;) {
    uint8_t c = process.ReadCharacter();
    if (c == 0) {
      process.ReadCharacter();  // an extended key: nothing to type
      continue;
    }
    // The line is dropped: neither the count byte nor the carriage return is stored, and the
    // registers are left as CtrlC set them.
    if (c == 0x03) {
      process.CtrlC(r);
      return;
    }
    if (c == '\r') break;
    if (c == 0x08) {
      // On an empty line Backspace does nothing, which keeps the cursor from moving back over the
      // prompt. Otherwise it steps back, blanks the character and steps back again.
      if (count > 0) {
        --count;
        process.Write("\b \b");
      }
      continue;
    }
    // One place is kept for the carriage return. With room 5, four characters fit; at the fifth, 4
    // + 1 >= 5 holds, so the bell sounds and the key is ignored.
    if (count + 1 >= room) {
      process.Write(0x07);
      continue;
    }
    buffer[2 + count++] = c;
    process.Write(c);
  }
  // The carriage return is stored but not counted: "DIR" gives count 3, the letters at offsets 2
  // to 4 and the return at 5.
  buffer[2 + count] = '\r';
  buffer[1] = count;
  process.Write('\r');
}

// Reads from standard input (the console): a line as function 0Ah reads it,
// handed out with its CR LF as far as `count` allows.
uint16_t ReadConsole(PcProcess& process, CpuRegisters& r, uint8_t* buffer, uint16_t count,
                     std::string& pending) {
  // A new line is read only when the last one is used up. After "DIR", a read of 2 bytes gets "DI"
  // and the next gets "R" with CR LF, without waiting for a key.
  if (pending.empty()) {
    // Size 128 and the two leading bytes make 130. The rest starts as zero, so line[1] is 0 if
    // ReadLine leaves early.
    uint8_t line[130] = {128};
    ReadLine(process, r, line);
    // Tested before anything is stored, because ReadLine may have gone through CtrlC. Function 3Fh
    // repeats the test and then leaves the registers alone, so this 0 is not reported as a count.
    if (process.redirected()) return 0;
    process.Write('\n');
    pending.assign(reinterpret_cast<char*>(line + 2), line[1]);
    pending += "\r\n";
  }
  const uint16_t taken = static_cast<uint16_t>(std::min<size_t>(count, pending.size()));
  std::memcpy(buffer, pending.data(), taken);
  pending.erase(0, taken);
  return taken;
}

// Functions 4Eh and 11h use the transfer area; 1Ah sets it.
FarPtr TransferArea(Machine& machine) {
  // Works back from a pointer to segment:offset. Many pairs name the same byte, so function 2Fh
  // need not return the pair that 1Ah was given.
  return machine.memory().ToFar(machine.dos().GetTransferArea());
}

// Function 5Ah: a file of a new name in the directory DS:DX names (the
// name is written behind it).
void CreateTemporary(Dos& dos, CpuRegisters& r, char* directory) {
  // Kept across calls, so that two calls within the same second still try different names.
  static uint32_t counter = 0;
  const size_t length = std::strlen(directory);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[16];
    // The mask leaves 28 bits, which is seven hex digits; with the K that fills the eight
    // characters of a DOS name.
    std::snprintf(name, sizeof name, "K%07X",
                  (static_cast<unsigned>(std::time(nullptr)) * 31 + counter++) & 0xFFFFFFF);
    std::string path(directory, length);
    // "C:\TMP" needs a separator before the name; "C:", "C:\" and an empty string do not, and with
    // the first and last of these the file lands in the current directory.
    if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
    path += name;
    // Only a name that is taken leads to another attempt. An error from Create, such as a missing
    // directory, is answered at once.
    if (dos.GetAttributes(path.c_str()).ok()) continue;
    auto handle = dos.Create(path.c_str(), static_cast<uint8_t>(r.cx));
    // The full path goes over the caller's string, which must have room for up to nine more bytes:
    // a separator and eight characters. On failure the string is unchanged.
    if (handle.ok()) std::memcpy(directory, path.c_str(), path.size() + 1);
    AnswerAx(r, handle);
    return;
  }
  Fail(r, kErrorCannotMake);
}

// Function 6Ch: open, create or replace as DX asks.
void ExtendedOpen(Dos& dos, CpuRegisters& r, const char* path) {
  // The low half of DL says what to do when the file exists, the high half when it is missing. DL
  // = 11h opens or creates, 12h replaces or creates, and 01h opens an existing file only.
  const bool exists = dos.GetAttributes(path).ok();
  const uint8_t if_exists = r.dl() & 0x0F;
  const uint8_t if_missing = static_cast<uint8_t>(r.dl() >> 4);
  if (exists && if_exists == 1) {
    auto handle = dos.Open(path, static_cast<uint8_t>(r.bx));
    AnswerAx(r, handle);
    // CX tells what was done: 1 opened, 2 created, 3 replaced. It is set only on success and after
    // Create has taken the attribute from it.
    if (handle.ok()) r.cx = 1;
  } else if ((exists && if_exists == 2) || (!exists && if_missing == 1)) {
    auto handle = dos.Create(path, static_cast<uint8_t>(r.cx));
    AnswerAx(r, handle);
    if (handle.ok()) r.cx = exists ? 3 : 2;
  } else {
    Fail(r, exists ? kErrorFileExists : kErrorFileNotFound);
  }
}

// Function 44h, the subfunctions programs ask about their handles and drives.
void Ioctl(PcProcess& process, Dos& dos, CpuRegisters& r) {
  const uint16_t handle = r.bx;
  switch (r.al()) {
    case 0x00: {
      static constexpr uint16_t kDeviceInfo[] = {0x80D3, 0x80D3, 0x80D3, 0x80C0, 0xA8C0};
      // Standard input or output that has been sent to a file must answer as a file, not as the
      // console, so this is tested before the device table.
      const bool redirected = (handle == 0 && process.standard_input() != PcProcess::kConsole) ||
                              (handle == 1 && process.standard_output() != PcProcess::kConsole);
      if (redirected) {
        r.dx = dos.GetCurrentDrive();
      } else if (handle < 5) {
        r.dx = kDeviceInfo[handle];
      } else {
        // Moving by 0 from the current position changes nothing, but it fails for a handle that is
        // not open.
        auto position = dos.Seek(handle, 0, 1);
        if (!position.ok()) {
          Fail(r, position.error);
          return;
        }
        r.dx = dos.GetCurrentDrive();
      }
      Succeed(r);
      return;
    }
    case 0x01:
      Succeed(r);
      return;
    case 0x06:
      // Only handle 0 can be not ready, when no key is waiting; other handles are reported ready
      // without being checked.
      r.set_al(handle == 0 ? (process.CharacterWaiting() ? 0xFF : 0x00) : 0xFF);
      Succeed(r);
      return;
    case 0x07:
      r.set_al(0xFF);
      Succeed(r);
      return;
    case 0x08: {
      auto removable = dos.IsRemovable(r.bl());
      // AX is 0 for a removable drive and 1 for a fixed one.
      if (removable.ok()) r.ax = removable.value ? 0 : 1;
      if (!removable.ok())
        Fail(r, removable.error);
      else
        Succeed(r);
      return;
    }
    case 0x09:
      r.dx = 0;
      Succeed(r);
      return;
    case 0x0E:
      r.set_al(0);
      Succeed(r);
      return;
    default:
      Fail(r, kErrorInvalidFunction);
      return;
  }
}

// Function 4Bh: 00h runs a program, 03h loads an overlay.
void Exec(PcProcess& process, CpuRegisters& r) {
  Machine& machine = process.machine();
  PcMemory& memory = machine.memory();
  const char* path = reinterpret_cast<const char*>(memory.At(r.ds, r.dx));
  // Far pointers lie in memory with the offset word first, then the segment. The casts make the
  // offset wrap within the segment at 64 KB.
  auto far_at = [&](uint16_t offset) {
    return FarPtr{memory.ReadWord(r.es, static_cast<uint16_t>(r.bx + offset)),
                  memory.ReadWord(r.es, static_cast<uint16_t>(r.bx + offset + 2))};
  };
  if (r.al() == 0x03) {
    // For an overlay the block at ES:BX is just two words, the load segment and the relocation
    // factor, so it must not be read as the longer block below.
    const uint16_t segment = memory.ReadWord(r.es, r.bx);
    const uint16_t relocation = memory.ReadWord(r.es, static_cast<uint16_t>(r.bx + 2));
    Answer(r, LoadOverlay(machine, process.processor(), path, segment, relocation));
    return;
  }
  if (r.al() != 0x00) {
    Fail(r, kErrorInvalidFunction);
    return;
  }
  ExecBlock block;
  // The block at ES:BX holds the environment segment at 0, then three far pointers at 2, 6 and 10.
  block.environment = memory.ReadWord(r.es, r.bx);
  block.command_tail = far_at(2);
  block.fcb1 = far_at(6);
  block.fcb2 = far_at(10);
  Answer(r, machine.dos().Exec(path, block));
}

}  // namespace

// The registers are both arguments and answer. Functions that report errors do it in carry; many
// others do not touch carry, so it stays as the caller had it.
void DosCall(PcProcess& process, CpuRegisters& r) {
  Machine& machine = process.machine();
  Dos& dos = machine.dos();
  PcMemory& memory = machine.memory();
  // Worked out for each call, though DX is an address only for some functions; the others must not
  // use it.
  char* ds_dx = reinterpret_cast<char*>(memory.At(r.ds, r.dx));
  static std::string console_pending;
  auto read_character = [&](ConsoleRead how) {
    uint8_t c = process.ReadCharacter();
    // Returns before AL is set, so that the registers stay as CtrlC leaves them.
    if (how.checks_ctrl_c && c == 0x03) {
      process.CtrlC(r);
      return;
    }
    if (how.echo && c != 0) process.Write(c);
    r.set_al(c);
  };
  // DOS looks for a Ctrl-C typed ahead before it writes to the console.
  const bool console_output = r.ah() == 0x02 || r.ah() == 0x09 ||
                              (r.ah() == 0x06 && r.dl() != 0xFF) ||
                              (r.ah() == 0x40 && (r.bx == 1 || r.bx == 2));
  if (console_output && process.CtrlCTypedAhead()) {
    process.CtrlC(r);
    return;
  }
  switch (r.ah()) {
    case 0x00:
      process.End(0);
      return;
    case 0x01:
      read_character({true, true});
      return;
    case 0x02:
      process.Write(r.dl());
      r.set_al(r.dl());
      return;
    case 0x03:
      r.set_al(0);
      return;
    // Output to the auxiliary device and the printer is dropped.
    case 0x04:
    case 0x05:
      return;
    case 0x06:
      if (r.dl() != 0xFF) {
        process.Write(r.dl());
        r.set_al(r.dl());
        return;
      }
      // Direct input does not wait: with no key ready the zero flag is set and AL is 0.
      if (!process.CharacterWaiting()) {
        r.set_al(0);
        SetZero(r, true);
        return;
      }
      SetZero(r, false);
      read_character({false, false});
      return;
    case 0x07:
      read_character({false, false});
      return;
    case 0x08:
      read_character({false, true});
      return;
    case 0x09:
      // The limit ends the output of a string that has no '$' within 65535 characters.
      for (size_t i = 0; i < 0xFFFF && ds_dx[i] != '$'; ++i) {
        process.Write(static_cast<uint8_t>(ds_dx[i]));
      }
      r.set_al('$');
      return;
    case 0x0A:
      ReadLine(process, r, reinterpret_cast<uint8_t*>(ds_dx));
      return;
    case 0x0B:
      r.set_al(process.CharacterWaiting() ? 0xFF : 0x00);
      return;
    case 0x0C: {
      while (process.CharacterWaiting()) process.ReadCharacter();
      const uint8_t function = r.al();
      // Other values of AL only empty the keyboard buffer.
      if (function == 0x01 || function == 0x06 || function == 0x07 || function == 0x08 ||
          function == 0x0A) {
        // The nested call chooses by AH, so the function moves there. DX is unchanged, which gives
        // 0Ah its buffer and 06h its DL.
        r.set_ah(function);
        DosCall(process, r);
        r.set_ah(0x0C);
      }
      return;
    }
    case 0x0D:
      dos.ResetDisks();
      return;
    case 0x0E:
      r.set_al(dos.SelectDrive(r.dl()));
      return;
    case 0x19:
      r.set_al(dos.GetCurrentDrive());
      return;
    case 0x1A:
      dos.SetTransferArea(reinterpret_cast<uint8_t*>(ds_dx));
      return;
    case 0x1B:
    case 0x1C: {
      auto free = dos.GetFreeSpace(r.ah() == 0x1B ? 0 : r.dl());
      if (!free.ok()) {
        r.set_al(0xFF);
        return;
      }
      // DS:BX is changed to point at the media byte, so the caller loses its own DS. An unusable
      // drive shows as AL = FFh, not as carry.
      r.set_al(static_cast<uint8_t>(free.value.sectors_per_cluster));
      r.cx = free.value.bytes_per_sector;
      r.dx = free.value.total_clusters;
      r.ds = rom_entries::kDataSegment;
      r.bx = rom_entries::kMediaByte;
      return;
    }
    case 0x25:
      // FarPtr takes the offset first, then the segment.
      dos.SetVector(r.al(), FarPtr{r.dx, r.ds});
      return;
    case 0x26:
      // Copies the 256 bytes of the current program segment prefix to the segment in DX.
      std::memcpy(memory.At(r.dx, 0), memory.At(process.psp(), 0), 0x100);
      return;
    case 0x29:
      ParseFcbName(machine, r);
      return;
    case 0x2A: {
      DosDate date = dos.GetDate();
      r.cx = date.year;
      // Month in DH, day in DL: 25 December gives 0C19h.
      r.dx = static_cast<uint16_t>(date.month << 8 | date.day);
      r.set_al(date.day_of_week);
      return;
    }
    case 0x2B:
    case 0x2D:
      // The host's clock is the PC's: it is not set from here.
      machine.bios().NoteServiceCall();
      r.set_al(0x00);
      return;
    case 0x2C: {
      DosTime time = dos.GetTime();
      r.cx = static_cast<uint16_t>(time.hour << 8 | time.minute);
      r.dx = static_cast<uint16_t>(time.second << 8 | time.hundredths);
      return;
    }
    // The verify switch is accepted and ignored; function 54h reports it as off.
    case 0x2E:
      return;
    case 0x2F: {
      FarPtr area = TransferArea(machine);
      r.es = area.segment;
      r.bx = area.offset;
      return;
    }
    case 0x30: {
      DosVersion version = dos.Version();
      // The major number goes in AL and the minor in AH, so a version 3.30 would read 1E03h.
      r.ax = static_cast<uint16_t>(version.minor << 8 | version.major);
      r.bx = 0;
      r.cx = 0;
      return;
    }
    case 0x31:
      process.KeepResident(r.dx, r.al());
      return;
    case 0x33:
      // Ctrl-Break checking is reported as off, and a request to change it has no effect. The boot
      // drive is given as 3, which is C when A is 1.
      if (r.al() == 0x00) r.set_dl(0);
      if (r.al() == 0x05) r.set_dl(3);
      if (r.al() == 0x06) {
        r.bx = 0x0005;
        r.dx = 0;
      }
      return;
    case 0x34:
      r.es = rom_entries::kDataSegment;
      r.bx = rom_entries::kInDosFlag;
      return;
    case 0x35: {
      FarPtr vector = dos.GetVector(r.al());
      r.es = vector.segment;
      r.bx = vector.offset;
      return;
    }
    case 0x36: {
      auto free = dos.GetFreeSpace(r.dl());
      if (!free.ok()) {
        // Failure shows as FFFFh in AX and not in carry. On success AX * BX * CX is the free space
        // in bytes: 4 * 1000 * 512 gives 2048000.
        r.ax = 0xFFFF;
        return;
      }
      r.ax = free.value.sectors_per_cluster;
      r.bx = free.value.free_clusters;
      r.cx = free.value.bytes_per_sector;
      r.dx = free.value.total_clusters;
      return;
    }
    case 0x37:
      if (r.al() == 0x00) r.set_dl('/');
      r.set_al(0);
      return;
    case 0x38:
      // DX = FFFFh asks to set the country, which is accepted without effect. Otherwise the
      // caller's buffer must hold 34 bytes.
      if (r.dx != 0xFFFF) {
        std::memset(ds_dx, 0, 34);
        std::memcpy(ds_dx, kCountryInfo, sizeof kCountryInfo);
        // The case map routine: a far return.
        memory.WriteWord(r.ds, static_cast<uint16_t>(r.dx + 0x12), rom_entries::kFarReturn);
        // The table is 18 bytes long, so the pointer follows directly at 12h to 15h, offset before
        // segment, and the list separator comes at 16h.
        memory.WriteWord(r.ds, static_cast<uint16_t>(r.dx + 0x14), rom_entries::kDataSegment);
        ds_dx[0x16] = ',';
      }
      r.bx = 1;
      Succeed(r);
      return;
    case 0x39:
      Answer(r, dos.MakeDirectory(ds_dx));
      return;
    case 0x3A:
      Answer(r, dos.RemoveDirectory(ds_dx));
      return;
    case 0x3B:
      Answer(r, dos.ChangeDirectory(ds_dx));
      return;
    case 0x3C:
      AnswerAx(r, dos.Create(ds_dx, static_cast<uint8_t>(r.cx)));
      return;
    case 0x3D:
      AnswerAx(r, dos.Open(ds_dx, r.al()));
      return;
    case 0x3E:
      Answer(r, dos.Close(r.bx));
      return;
    case 0x3F: {
      uint16_t handle = r.bx;
      // Redirected input becomes an ordinary file handle here, so the console branch below sees
      // only a real console read.
      if (handle == 0 && process.standard_input() != PcProcess::kConsole) {
        handle = process.standard_input();
      }
      if (handle == 0) {
        const uint16_t got =
            ReadConsole(process, r, reinterpret_cast<uint8_t*>(ds_dx), r.cx, console_pending);
        if (!process.redirected()) {
          r.ax = got;
          Succeed(r);
        }
        return;
      }
      auto read = dos.Read(handle, ds_dx, r.cx);
      // Dos.Read fills the memory without going through the processor, which is therefore told the
      // linear address and the number of bytes that changed.
      if (read.ok()) process.processor().MemoryWritten(FarPtr{r.dx, r.ds}.linear(), read.value);
      AnswerAx(r, read);
      return;
    }
    case 0x40:
      // Must come before the console branch, which also takes handle 1. Handle 2 has no
      // redirection and goes to the console.
      if (r.bx == 1 && process.standard_output() != PcProcess::kConsole) {
        AnswerAx(r, dos.Write(process.standard_output(), ds_dx, r.cx));
        return;
      }
      if (r.bx == 1 || r.bx == 2) {
        for (uint16_t i = 0; i < r.cx; ++i) process.Write(static_cast<uint8_t>(ds_dx[i]));
        r.ax = r.cx;
        Succeed(r);
        return;
      }
      AnswerAx(r, dos.Write(r.bx, ds_dx, r.cx));
      return;
    case 0x41:
      Answer(r, dos.Delete(ds_dx));
      return;
    case 0x42: {
      // CX:DX is a signed distance: CX = FFFFh with DX = FFF0h moves back 16 bytes.
      auto position = dos.Seek(r.bx, static_cast<int32_t>(uint32_t{r.cx} << 16 | r.dx), r.al());
      if (position.ok()) {
        // The new position returns in DX:AX: 70000 is 11170h, so DX = 1 and AX = 1170h.
        r.ax = static_cast<uint16_t>(position.value);
        r.dx = static_cast<uint16_t>(position.value >> 16);
        Succeed(r);
      } else {
        Fail(r, position.error);
      }
      return;
    }
    case 0x43:
      if (r.al() == 0x00) {
        auto attributes = dos.GetAttributes(ds_dx);
        if (attributes.ok()) r.cx = attributes.value;
        if (attributes.ok())
          Succeed(r);
        else
          Fail(r, attributes.error);
      } else {
        Answer(r, dos.SetAttributes(ds_dx, static_cast<uint8_t>(r.cx)));
      }
      return;
    case 0x44:
      Ioctl(process, dos, r);
      return;
    case 0x45:
    case 0x46:
      // Handles of the devices are the devices themselves; a file's handle
      // has only one number in this DOS.
      if (r.bx < 5) {
        // 45h returns the handle it was given; 46h has no result, so AX is left alone.
        if (r.ah() == 0x45) r.ax = r.bx;
        Succeed(r);
      } else {
        Fail(r, kErrorTooManyOpenFiles);
      }
      return;
    case 0x47:
      Answer(r, dos.GetCurrentDirectory(r.dl(), reinterpret_cast<char*>(memory.At(r.ds, r.si))));
      return;
    case 0x48: {
      auto block = dos.Allocate(r.bx);
      // On failure the value is not a segment but the size that DOS programs expect in BX, the
      // largest block to be had. Function 4Ah answers the same way.
      if (!block.ok()) r.bx = block.value;
      AnswerAx(r, block);
      if (!block.ok()) r.ax = block.error;
      return;
    }
    case 0x49:
      Answer(r, dos.Free(r.es));
      return;
    case 0x4A: {
      auto resized = dos.Resize(r.es, r.bx);
      if (!resized.ok()) {
        r.bx = resized.value;
        Fail(r, resized.error);
      } else {
        Succeed(r);
      }
      return;
    }
    case 0x4B:
      Exec(process, r);
      return;
    case 0x4C:
      process.End(r.al());
      return;
    case 0x4D:
      r.ax = dos.ReturnCode();
      return;
    case 0x4E:
      Answer(r, dos.FindFirst(ds_dx, static_cast<uint8_t>(r.cx)));
      return;
    case 0x4F:
      // Takes nothing from the registers: it goes on with the search that 4Eh began.
      Answer(r, dos.FindNext());
      return;
    case 0x50:
      dos.SetCurrentPsp(r.bx);
      return;
    case 0x51:
    case 0x62:
      r.bx = dos.CurrentPsp();
      return;
    case 0x52:
      r.es = rom_entries::kDataSegment;
      r.bx = rom_entries::kListOfLists;
      return;
    case 0x54:
      r.set_al(0);
      return;
    case 0x56:
      Answer(r, dos.Rename(ds_dx, reinterpret_cast<const char*>(memory.At(r.es, r.di))));
      return;
    case 0x57:
      if (r.al() == 0x00) {
        auto stamp = dos.GetFileTime(r.bx);
        if (stamp.ok()) {
          r.cx = stamp.value.time;
          r.dx = stamp.value.date;
          Succeed(r);
        } else {
          Fail(r, stamp.error);
        }
      } else {
        Answer(r, dos.SetFileTime(r.bx, FileStamp{r.cx, r.dx}));
      }
      return;
    case 0x58:
      // The allocation strategy is reported as 0, and setting another one is accepted without
      // effect.
      if (r.al() == 0x00) r.ax = 0;
      Succeed(r);
      return;
    case 0x59: {
      ExtendedError error = dos.GetExtendedError();
      r.ax = error.code;
      // Class in BH, action in BL, and the locus in CH with CL zero.
      r.bx = static_cast<uint16_t>(error.error_class << 8 | error.action);
      r.cx = static_cast<uint16_t>(error.locus << 8);
      return;
    }
    case 0x5A:
      CreateTemporary(dos, r, ds_dx);
      return;
    case 0x5B:
      // Unlike 3Ch, this function must not replace a file, so the name is checked before Create.
      if (dos.GetAttributes(ds_dx).ok()) {
        Fail(r, kErrorFileExists);
        return;
      }
      AnswerAx(r, dos.Create(ds_dx, static_cast<uint8_t>(r.cx)));
      return;
    // Locking and unlocking are reported as done, but no lock is kept.
    case 0x5C:
      Succeed(r);
      return;
    case 0x63:
      r.ds = rom_entries::kDataSegment;
      r.si = rom_entries::kEmptyTable;
      r.set_al(0);
      return;
    case 0x65:
    case 0x66:
      // Code page 437 is given as both the active and the system one. Setting a code page succeeds
      // without effect, while 65h is refused.
      if (r.ah() == 0x66 && r.al() == 0x01) {
        r.bx = 437;
        r.dx = 437;
        Succeed(r);
      } else if (r.ah() == 0x66) {
        Succeed(r);
      } else {
        Fail(r, kErrorInvalidFunction);
      }
      return;
    case 0x67:
    case 0x68:
    case 0x6A:
      Succeed(r);
      return;
    case 0x6C:
      // The path is at DS:SI here, since DX carries the action.
      ExtendedOpen(dos, r, reinterpret_cast<const char*>(memory.At(r.ds, r.si)));
      return;
    default:
      // Tried last, so the cases above win over it. It returns false, without an answer, for a
      // number it does not handle.
      if (FcbCall(process, r)) return;
      char what[48];
      std::snprintf(what, sizeof what, "Unknown DOS function %02Xh", r.ah());
      // The address is the call's.
      process.processor().set_registers(r);
      process.Abort(what);
      return;
  }
}

}  // namespace platform
