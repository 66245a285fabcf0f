#pragma once

#include <cstdint>

namespace korvane {

// A file-stream veneer over the DOS service layer for the menu set, help and
// clipboard readers. A stream is a DOS handle (0 = none); every call follows
// the pending-error model of dos_services.h.

// Opens `path` for reading, whatever `mode` says; 0 on failure.
[[nodiscard]] uint16_t StreamOpen(const char* path, const char* mode);
bool StreamClose(uint16_t stream);
// The DOS file position (a seek by 0 from the current position).
[[nodiscard]] uint32_t StreamTell(uint16_t stream);
// Reads `count` items of `size` bytes; the number of whole items read.
[[nodiscard]] uint16_t StreamRead(void* buffer, uint16_t size, uint16_t count, uint16_t stream);
// Writes `count` items of `size` bytes; the number of whole items written.
uint16_t StreamWrite(const void* buffer, uint16_t size, uint16_t count, uint16_t stream);
// The next byte through the service layer's read buffer (see ReadByte).
[[nodiscard]] uint8_t StreamGetByte(uint16_t stream);
// Moves the file position (origin 0 start, 1 current, 2 end); the new
// position, or 0 on failure.
uint32_t StreamSeek(uint16_t stream, int32_t offset, uint8_t origin);

}  // namespace korvane
