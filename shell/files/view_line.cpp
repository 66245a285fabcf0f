/*
 * Cuts a byte stream into fixed 80-column rows for the viewer. Bytes come one at a time from the
 * sequential reader, and one byte read too far is pushed back for the next call, so consecutive
 * calls on a handle continue without loss.
 */
#include "shell/files/view_line.h"

#include <cstring>

#include "shell/services/dos_services.h"

namespace korvane {
namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kTab = 9;
constexpr uint8_t kCtrlZ = 26;
constexpr int kTabStop = 8;

// Takes a line feed after a carriage return; any other byte stays.
void SwallowLineFeed(uint16_t handle) {
  const uint8_t next = ReadByte(handle);
  if (!ReadByteAtEnd() && next != kLineFeed) PushBackByte(next);
}

}  // namespace

bool ReadViewerLine(uint16_t handle, char* line) {
  int count = 0;
  // Set by a line end too, so an empty line returns true as a row of blanks.
  bool any = false;
  bool ended = false;
  while (count < kViewLineLength) {
    const uint8_t byte = ReadByte(handle);
    if (ReadByteAtEnd()) {
      ended = true;
      break;
    }
    any = true;
    if (byte == kCarriageReturn) {
      SwallowLineFeed(handle);
      ended = true;
      break;
    }
    // Host text files end their lines with a line feed alone.
    if (byte == kLineFeed) {
      ended = true;
      break;
    }
    if (byte == kTab) {
      // Writes at least one blank: from column 3 a tab adds 5, from column 8 it adds 8.
      do {
        line[count++] = ' ';
      } while (count % kTabStop != 0 && count < kViewLineLength);
    } else {
      line[count++] = byte == 0 || byte == kCtrlZ ? ' ' : static_cast<char>(byte);
    }
  }
  if (!any) return false;
  // The row filled up before a line end was seen. Without this look ahead, a line of exactly 80
  // characters would be followed by a false empty row; an 81st character is pushed back to start
  // the next row.
  if (!ended) {
    const uint8_t next = ReadByte(handle);
    if (!ReadByteAtEnd()) {
      if (next == kCarriageReturn) {
        SwallowLineFeed(handle);
      } else if (next != kLineFeed) {
        PushBackByte(next);
      }
    }
  }
  std::memset(line + count, ' ', static_cast<size_t>(kViewLineLength - count));
  line[kViewLineLength] = '\0';
  return true;
}

}  // namespace korvane
