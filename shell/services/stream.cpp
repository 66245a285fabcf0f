/*
 * Forwards to the DOS service layer, turning item counts into a byte count and the bytes moved
 * back into whole items.
 */
#include "shell/services/stream.h"

#include "shell/services/dos_services.h"

namespace korvane {

uint16_t StreamOpen(const char* path, const char* /*mode*/) {
  return DosOpenRead(path);
}

bool StreamClose(uint16_t stream) {
  return DosClose(stream);
}

uint32_t StreamTell(uint16_t stream) {
  return DosSeek(stream, 0, 1);
}

uint16_t StreamRead(void* buffer, uint16_t size, uint16_t count, uint16_t stream) {
  // Also keeps the division below from dividing by zero.
  if (size == 0) return 0;
  const uint32_t bytes = static_cast<uint32_t>(size) * count;
  // The byte count must fit 16 bits. A larger request is refused, not split: 512 items of 128
  // bytes make 65536, so nothing is read.
  if (bytes > 0xFFFF) return 0;
  return static_cast<uint16_t>(DosRead(stream, buffer, static_cast<uint16_t>(bytes)) / size);
}

uint16_t StreamWrite(const void* buffer, uint16_t size, uint16_t count, uint16_t stream) {
  if (size == 0) return 0;
  const uint32_t bytes = static_cast<uint32_t>(size) * count;
  if (bytes > 0xFFFF) return 0;
  return static_cast<uint16_t>(DosWrite(stream, buffer, static_cast<uint16_t>(bytes)) / size);
}

uint8_t StreamGetByte(uint16_t stream) {
  return ReadByte(stream);
}

uint32_t StreamSeek(uint16_t stream, int32_t offset, uint8_t origin) {
  return DosSeek(stream, offset, origin);
}

}  // namespace korvane
