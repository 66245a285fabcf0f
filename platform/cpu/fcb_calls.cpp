#include <cstring>
#include <string>

#include "platform/cpu/pc_process.h"
#include "platform/cpu/pc_program.h"
#include "platform/machine.h"

namespace platform {

namespace {

// The file control block as old programs pass it (after the 7-byte header
// of an extended FCB, which starts with FFh and holds the attribute at 6).
// This DOS keeps the handle of an open FCB in its reserved bytes.
namespace fcb {
constexpr int kDrive = 0x00;
constexpr int kName = 0x01;          // 8 + 3 characters, blank-padded
constexpr int kCurrentBlock = 0x0C;  // word
constexpr int kRecordSize = 0x0E;    // word
constexpr int kFileSize = 0x10;      // dword
constexpr int kDate = 0x14;
constexpr int kTime = 0x16;
constexpr int kHandle = 0x18;  // word, reserved to DOS
constexpr int kMarker = 0x1A;  // word, reserved to DOS: kOpen while the handle is valid
constexpr int kCurrentRecord = 0x20;
constexpr int kRandomRecord = 0x21;  // dword
constexpr int kNewName = 0x10;       // function 17h: the new name's drive byte and 11 characters
constexpr uint16_t kOpen = 0x4346;
constexpr int kExtendedHeader = 7;
}  // namespace fcb

// Where the FCB proper of DS:DX starts, and the attribute an extended one gives.
uint8_t* FcbAt(PcMemory& memory, const CpuRegisters& r, uint8_t* attribute) {
  uint8_t* block = memory.At(r.ds, r.dx);
  *attribute = 0;
  if (block[0] != 0xFF) return block;
  *attribute = block[6];
  return block + fcb::kExtendedHeader;
}

uint16_t Word(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}
void PutWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
uint32_t Dword(const uint8_t* at) {
  return Word(at) | uint32_t{Word(at + 2)} << 16;
}
void PutDword(uint8_t* at, uint32_t value) {
  PutWord(at, static_cast<uint16_t>(value));
  PutWord(at + 2, static_cast<uint16_t>(value >> 16));
}

// "X:NAME.EXT" of a drive byte and an 11-character name, '?' kept.
std::string PathOf(const uint8_t* drive_and_name) {
  std::string path;
  if (drive_and_name[0] != 0) {
    path += static_cast<char>('A' + drive_and_name[0] - 1);
    path += ':';
  }
  const char* name = reinterpret_cast<const char*>(drive_and_name + fcb::kName);
  std::string base(name, 8), extension(name + 8, 3);
  base.erase(base.find_last_not_of(' ') + 1);
  extension.erase(extension.find_last_not_of(' ') + 1);
  path += base;
  if (!extension.empty()) path += "." + extension;
  return path;
}

// Fills an FCB for the file just opened or created on `handle`.
void Opened(Dos& dos, uint8_t* block, uint16_t handle) {
  PutWord(block + fcb::kHandle, handle);
  PutWord(block + fcb::kMarker, fcb::kOpen);
  PutWord(block + fcb::kCurrentBlock, 0);
  PutWord(block + fcb::kRecordSize, 128);
  block[fcb::kCurrentRecord] = 0;
  auto end = dos.Seek(handle, 0, 2);
  PutDword(block + fcb::kFileSize, end.ok() ? end.value : 0);
  (void)dos.Seek(handle, 0, 0);
  auto stamp = dos.GetFileTime(handle);
  PutWord(block + fcb::kDate, stamp.ok() ? stamp.value.date : 0);
  PutWord(block + fcb::kTime, stamp.ok() ? stamp.value.time : 0);
  if (block[fcb::kDrive] == 0) block[fcb::kDrive] = static_cast<uint8_t>(dos.GetCurrentDrive() + 1);
}

bool IsOpen(const uint8_t* block) {
  return Word(block + fcb::kMarker) == fcb::kOpen;
}

uint16_t RecordSize(uint8_t* block) {
  uint16_t size = Word(block + fcb::kRecordSize);
  if (size == 0) {
    size = 128;
    PutWord(block + fcb::kRecordSize, size);
  }
  return size;
}

uint32_t SequentialRecord(const uint8_t* block) {
  return uint32_t{Word(block + fcb::kCurrentBlock)} * 128 + block[fcb::kCurrentRecord];
}

void SetSequentialRecord(uint8_t* block, uint32_t record) {
  PutWord(block + fcb::kCurrentBlock, static_cast<uint16_t>(record / 128));
  block[fcb::kCurrentRecord] = static_cast<uint8_t>(record % 128);
}

// Reads `count` records from `record` into the transfer area: 0 all read,
// 1 nothing left, 3 the last one partly (the rest zero); `done` records.
uint8_t ReadRecords(PcProcess& process, uint8_t* block, uint32_t record, uint16_t count,
                    uint16_t& done) {
  Dos& dos = process.machine().dos();
  const uint16_t size = RecordSize(block);
  const uint16_t handle = Word(block + fcb::kHandle);
  uint8_t* area = dos.GetTransferArea();
  done = 0;
  if (!dos.Seek(handle, static_cast<int32_t>(record * size), 0).ok()) return 1;
  for (; done < count; ++done) {
    uint8_t* into = area + uint32_t{done} * size;
    auto got = dos.Read(handle, into, size);
    if (!got.ok() || got.value == 0) return 1;
    process.processor().MemoryWritten(process.machine().memory().ToFar(into).linear(), size);
    if (got.value < size) {
      std::memset(into + got.value, 0, size - got.value);
      ++done;
      return 3;
    }
  }
  return 0;
}

uint8_t WriteRecords(Dos& dos, uint8_t* block, uint32_t record, uint16_t count, uint16_t& done) {
  const uint16_t size = RecordSize(block);
  const uint16_t handle = Word(block + fcb::kHandle);
  const uint8_t* area = dos.GetTransferArea();
  done = 0;
  if (!dos.Seek(handle, static_cast<int32_t>(record * size), 0).ok()) return 1;
  for (; done < count; ++done) {
    auto put = dos.Write(handle, area + uint32_t{done} * size, size);
    if (!put.ok() || put.value < size) return 1;
  }
  const uint32_t end = (record + count) * size;
  if (end > Dword(block + fcb::kFileSize)) PutDword(block + fcb::kFileSize, end);
  return 0;
}

// Find first and next for FCBs: the match goes to the transfer area as an
// FCB (an extended one when the search was).
uint8_t Search(Dos& dos, CpuRegisters& r, PcMemory& memory, bool first) {
  static uint8_t area[find_area::kSize];
  uint8_t attribute = 0;
  uint8_t* block = FcbAt(memory, r, &attribute);
  const bool extended = memory.ReadByte(r.ds, r.dx) == 0xFF;
  uint8_t* transfer = dos.GetTransferArea();
  dos.SetTransferArea(area);
  DosStatus found = first ? dos.FindFirst(PathOf(block).c_str(), attribute) : dos.FindNext();
  dos.SetTransferArea(transfer);
  if (!found.ok()) return 0xFF;
  uint8_t* out = transfer;
  if (extended) {
    std::memset(out, 0, fcb::kExtendedHeader);
    out[0] = 0xFF;
    out[6] = area[find_area::kAttribute];
    out += fcb::kExtendedHeader;
  }
  out[0] = block[0] != 0 ? block[0] : static_cast<uint8_t>(dos.GetCurrentDrive() + 1);
  std::memset(out + 1, ' ', 11);
  const char* name = reinterpret_cast<const char*>(area + find_area::kName);
  const char* dot = std::strchr(name, '.');
  const size_t base = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
  std::memcpy(out + 1, name, std::min<size_t>(base, 8));
  if (dot != nullptr) std::memcpy(out + 9, dot + 1, std::min<size_t>(std::strlen(dot + 1), 3));
  out[0x0C] = area[find_area::kAttribute];
  std::memset(out + 0x0D, 0, 10);
  std::memcpy(out + 0x17, area + find_area::kTime, 4);
  std::memset(out + 0x1B, 0, 2);
  std::memcpy(out + 0x1D, area + find_area::kFileSize, 4);
  return 0;
}

}  // namespace

bool FcbCall(PcProcess& process, CpuRegisters& r) {
  Machine& machine = process.machine();
  Dos& dos = machine.dos();
  PcMemory& memory = machine.memory();
  uint8_t attribute = 0;
  uint8_t* block = FcbAt(memory, r, &attribute);
  uint16_t done = 0;
  switch (r.ah()) {
    case 0x0F: {  // open
      auto handle = dos.Open(PathOf(block).c_str(), 2);
      if (!handle.ok()) handle = dos.Open(PathOf(block).c_str(), 0);
      if (handle.ok()) Opened(dos, block, handle.value);
      r.set_al(handle.ok() ? 0x00 : 0xFF);
      return true;
    }
    case 0x10:  // close
      if (IsOpen(block)) {
        (void)dos.Close(Word(block + fcb::kHandle));
        PutWord(block + fcb::kMarker, 0);
      }
      r.set_al(0x00);
      return true;
    case 0x11:
    case 0x12:
      r.set_al(Search(dos, r, memory, r.ah() == 0x11));
      return true;
    case 0x13: {  // delete, wildcards too
      const std::string pattern = PathOf(block);
      bool any = false;
      static uint8_t area[find_area::kSize];
      uint8_t* transfer = dos.GetTransferArea();
      std::string directory = pattern.size() >= 2 && pattern[1] == ':' ? pattern.substr(0, 2) : "";
      for (;;) {
        dos.SetTransferArea(area);
        DosStatus found = dos.FindFirst(pattern.c_str(), 0);
        dos.SetTransferArea(transfer);
        if (!found.ok()) break;
        const std::string name = directory + reinterpret_cast<const char*>(area + find_area::kName);
        if (!dos.Delete(name.c_str()).ok()) break;
        any = true;
      }
      r.set_al(any ? 0x00 : 0xFF);
      return true;
    }
    case 0x14:
    case 0x15: {  // sequential read and write
      if (!IsOpen(block)) {
        r.set_al(0x01);
        return true;
      }
      const uint32_t record = SequentialRecord(block);
      const uint8_t result = r.ah() == 0x14 ? ReadRecords(process, block, record, 1, done)
                                            : WriteRecords(dos, block, record, 1, done);
      SetSequentialRecord(block, record + done);
      r.set_al(result);
      return true;
    }
    case 0x16: {  // create
      auto handle = dos.Create(PathOf(block).c_str(), attribute);
      if (handle.ok()) Opened(dos, block, handle.value);
      r.set_al(handle.ok() ? 0x00 : 0xFF);
      return true;
    }
    case 0x17: {  // rename: the new name at offset 11h, its drive byte before it
      uint8_t renamed[12];
      std::memcpy(renamed, block + fcb::kNewName, 12);
      renamed[0] = block[0];
      r.set_al(dos.Rename(PathOf(block).c_str(), PathOf(renamed).c_str()).ok() ? 0x00 : 0xFF);
      return true;
    }
    case 0x21:
    case 0x22: {  // random read and write: the record stays
      if (!IsOpen(block)) {
        r.set_al(0x01);
        return true;
      }
      const uint32_t record = Dword(block + fcb::kRandomRecord);
      SetSequentialRecord(block, record);
      r.set_al(r.ah() == 0x21 ? ReadRecords(process, block, record, 1, done)
                              : WriteRecords(dos, block, record, 1, done));
      return true;
    }
    case 0x23: {  // file size in records
      const std::string path = PathOf(block);
      auto handle = dos.Open(path.c_str(), 0);
      if (!handle.ok()) {
        r.set_al(0xFF);
        return true;
      }
      auto end = dos.Seek(handle.value, 0, 2);
      (void)dos.Close(handle.value);
      const uint16_t size = RecordSize(block);
      PutDword(block + fcb::kRandomRecord, end.ok() ? (end.value + size - 1) / size : 0);
      r.set_al(0x00);
      return true;
    }
    case 0x24:
      PutDword(block + fcb::kRandomRecord, SequentialRecord(block));
      return true;
    case 0x27:
    case 0x28: {  // random block read and write: CX records, the record moves on
      if (!IsOpen(block)) {
        r.set_al(0x01);
        r.cx = 0;
        return true;
      }
      const uint32_t record = Dword(block + fcb::kRandomRecord);
      const uint8_t result = r.ah() == 0x27 ? ReadRecords(process, block, record, r.cx, done)
                                            : WriteRecords(dos, block, record, r.cx, done);
      PutDword(block + fcb::kRandomRecord, record + done);
      SetSequentialRecord(block, record + done);
      r.cx = done;
      r.set_al(result);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace platform
