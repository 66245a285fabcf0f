#include "platform/process/standard_files.h"

#include <cstring>

#include "platform/process/program_segment.h"

namespace platform {

namespace {

using namespace standard_files;

constexpr int kInUse = 0;
constexpr int kMode = 1;
constexpr int kPosition = 4;
constexpr int kPath = 8;
constexpr size_t kPathLength = kEntrySize - kPath - 1;

uint16_t EntryOffset(int index) {
  return static_cast<uint16_t>(kTable + index * kEntrySize);
}

// The entry a table byte names, or -1.
int EntryOf(uint8_t table_byte) {
  if (table_byte < kRedirectedHandle || table_byte >= kRedirectedHandle + kEntries) return -1;
  return table_byte - kRedirectedHandle;
}

uint32_t Position(PcMemory& memory, int index) {
  uint16_t at = EntryOffset(index);
  return memory.ReadWord(kSegment, static_cast<uint16_t>(at + kPosition)) |
         static_cast<uint32_t>(memory.ReadWord(kSegment, static_cast<uint16_t>(at + kPosition + 2)))
             << 16;
}

void SetPosition(PcMemory& memory, int index, uint32_t position) {
  uint16_t at = EntryOffset(index);
  memory.WriteWord(kSegment, static_cast<uint16_t>(at + kPosition),
                   static_cast<uint16_t>(position & 0xFFFF));
  memory.WriteWord(kSegment, static_cast<uint16_t>(at + kPosition + 2),
                   static_cast<uint16_t>(position >> 16));
}

std::string PathOf(PcMemory& memory, int index) {
  const char* text = reinterpret_cast<const char*>(
      memory.At(kSegment, static_cast<uint16_t>(EntryOffset(index) + kPath)));
  return std::string(text, strnlen(text, kPathLength));
}

// Opens the entry's file at its position, does `transfer` and notes where it ended.
template <typename Transfer>
DosResult<uint16_t> Through(Dos& dos, PcMemory& memory, uint8_t table_byte, bool writing,
                            Transfer transfer) {
  int index = EntryOf(table_byte);
  if (index < 0 || memory.ReadByte(kSegment, EntryOffset(index)) == 0)
    return DosResult<uint16_t>::Fail(kErrorInvalidHandle);
  std::string path = PathOf(memory, index);
  auto handle = dos.Open(path.c_str(), writing ? 1 : 0);
  if (!handle.ok()) return DosResult<uint16_t>::Fail(handle.error);
  uint32_t position = Position(memory, index);
  (void)dos.Seek(handle.value, static_cast<int32_t>(position), 0);
  DosResult<uint16_t> done = transfer(handle.value);
  if (done.ok()) SetPosition(memory, index, position + done.value);
  (void)dos.Close(handle.value);
  return done;
}

}  // namespace

uint8_t ClaimStandardFile(PcMemory& memory, const std::string& full_path, bool writing,
                          uint32_t position) {
  if (full_path.size() > kPathLength) return 0xFF;
  for (int index = 0; index < kEntries; ++index) {
    uint16_t at = EntryOffset(index);
    if (memory.ReadByte(kSegment, at + kInUse) != 0) continue;
    std::memset(memory.At(kSegment, at), 0, kEntrySize);
    memory.WriteByte(kSegment, at + kInUse, 1);
    memory.WriteByte(kSegment, static_cast<uint16_t>(at + kMode), writing ? 1 : 0);
    SetPosition(memory, index, position);
    std::memcpy(memory.At(kSegment, static_cast<uint16_t>(at + kPath)), full_path.data(),
                full_path.size());
    return static_cast<uint8_t>(kRedirectedHandle + index);
  }
  return 0xFF;
}

void ReleaseStandardFile(PcMemory& memory, uint8_t table_byte) {
  int index = EntryOf(table_byte);
  if (index >= 0) memory.WriteByte(kSegment, EntryOffset(index) + kInUse, 0);
}

uint8_t RedirectedStandardHandle(PcMemory& memory, uint16_t psp, uint16_t handle) {
  if (handle > 2 || psp == 0) return 0;
  uint8_t table_byte = memory.ReadByte(psp, static_cast<uint16_t>(psp::kHandleTable + handle));
  int index = EntryOf(table_byte);
  if (index < 0 || memory.ReadByte(kSegment, EntryOffset(index)) == 0) return 0;
  return table_byte;
}

DosResult<uint16_t> ReadStandardFile(Dos& dos, PcMemory& memory, uint8_t table_byte, void* buffer,
                                     uint16_t count) {
  return Through(dos, memory, table_byte, false,
                 [&](uint16_t handle) { return dos.Read(handle, buffer, count); });
}

DosResult<uint16_t> WriteStandardFile(Dos& dos, PcMemory& memory, uint8_t table_byte,
                                      const void* buffer, uint16_t count) {
  return Through(dos, memory, table_byte, true,
                 [&](uint16_t handle) { return dos.Write(handle, buffer, count); });
}

}  // namespace platform
