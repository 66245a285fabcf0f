/*
 * Builds a program's 256-byte prefix in place in PcMemory. WritePsp clears the whole prefix and
 * lays down its fields with an empty command tail; WriteTail or WriteTextTail then replaces the
 * tail. The tail writers touch only the upper 128 bytes, so they must run after WritePsp, whose
 * clearing would wipe a tail put there earlier.
 */
#include "platform/process/program_segment.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace platform {

namespace {

// Stores a far pointer, offset first.
void WriteFar(PcMemory& memory, uint16_t segment, int offset, FarPtr value) {
  memory.WriteWord(segment, static_cast<uint16_t>(offset), value.offset);
  memory.WriteWord(segment, static_cast<uint16_t>(offset + 2), value.segment);
}

// An unopened FCB: default drive, a blank name.
void WriteBlankFcb(PcMemory& memory, uint16_t segment, int offset) {
  memory.WriteByte(segment, static_cast<uint16_t>(offset), 0);
  // Eleven blanks cover the eight characters of the name and the three of the extension.
  std::memset(memory.At(segment, static_cast<uint16_t>(offset + 1)), ' ', 11);
}

}  // namespace

void WritePsp(PcMemory& memory, uint16_t segment, const PspFields& fields) {
  std::memset(memory.At(segment, 0), 0, psp::kSize);
  memory.WriteByte(segment, psp::kInt20, 0xCD);
  memory.WriteByte(segment, psp::kInt20 + 1, 0x20);
  memory.WriteWord(segment, psp::kMemoryTop, fields.memory_top);
  WriteFar(memory, segment, psp::kTerminateVector, fields.terminate_vector);
  WriteFar(memory, segment, psp::kCtrlCVector, fields.ctrl_c_vector);
  WriteFar(memory, segment, psp::kCriticalVector, fields.critical_vector);
  memory.WriteWord(segment, psp::kParent, fields.parent);
  // Standard input, output and error on the console, auxiliary and printer
  // after them; the rest unused.
  static constexpr uint8_t kStandardHandles[] = {1, 1, 1, 0, 2};
  uint8_t* handles = memory.At(segment, psp::kHandleTable);
  // The fill has to precede the copy: the five standard entries overwrite its start and leave the
  // other 15 at FFh.
  std::memset(handles, 0xFF, psp::kHandles);
  std::copy(std::begin(kStandardHandles), std::end(kStandardHandles), handles);
  memory.WriteWord(segment, psp::kEnvironment, fields.environment);
  memory.WriteWord(segment, psp::kHandleCount, psp::kHandles);
  // The pointer leads back to the table inside this same PSP.
  WriteFar(memory, segment, psp::kHandlePointer, FarPtr{psp::kHandleTable, segment});
  memory.WriteByte(segment, psp::kDosCall, 0xCD);
  memory.WriteByte(segment, psp::kDosCall + 1, 0x21);
  memory.WriteByte(segment, psp::kDosCall + 2, 0xCB);
  WriteBlankFcb(memory, segment, psp::kFcb1);
  WriteBlankFcb(memory, segment, psp::kFcb2);
  memory.WriteByte(segment, psp::kCommandTail + 1, '\r');
}

void WriteTail(PcMemory& memory, uint16_t segment, const uint8_t* tail) {
  // Copies 100h - 80h = 128 bytes whatever the length byte says, so `tail` must have that many
  // readable.
  std::memcpy(memory.At(segment, psp::kCommandTail), tail, psp::kSize - psp::kCommandTail);
}

void WriteTextTail(PcMemory& memory, uint16_t segment, const char* text, size_t length) {
  // With 126 characters the carriage return lands at tail[127], the last byte of the PSP.
  length = std::min<size_t>(length, 126);
  uint8_t* tail = memory.At(segment, psp::kCommandTail);
  std::memset(tail, 0, psp::kSize - psp::kCommandTail);
  tail[0] = static_cast<uint8_t>(length);
  std::memcpy(tail + 1, text, length);
  tail[length + 1] = '\r';
}

}  // namespace platform
