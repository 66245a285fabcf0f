/*
 * Turns keystrokes into lines: ReadLine edits and echoes one line through the BIOS keyboard call,
 * and ReadConsole hands it out in pieces from one process-wide string, asking for a new line only
 * when that string is empty.
 */
#include "platform/dos/console_device.h"

#include <cstring>
#include <string>

#include "platform/machine.h"

namespace platform {
namespace {

// Once the line holds this many characters, further printable keys are dropped without echo.
constexpr size_t kLineLimit = 127;

// The rest of the line last typed that the program has not read yet.
std::string& PendingInput() {
  static std::string pending;
  return pending;
}

std::string ReadLine(Machine& machine) {
  std::string line;
  for (;;) {
    Registers r;
    r.set_ah(0x00);
    machine.bios().Keyboard(r);
    const char c = static_cast<char>(r.al());
    if (c == '\r') {
      machine.console().WriteText("\r\n");
      return line + "\r\n";
    }
    if (c == '\b') {
      if (!line.empty()) {
        line.pop_back();
        machine.console().WriteText("\b \b");
      }
    } else if (c == 0x1A) {
      line += c;
      machine.console().WriteText("^Z");
    } else if (static_cast<unsigned char>(c) >= ' ' && line.size() < kLineLimit) {
      line += c;
      machine.console().WriteText(std::string_view(&c, 1));
    }
  }
}

}  // namespace

DosResult<uint16_t> ReadConsole(Machine& machine, void* buffer, uint16_t count) {
  std::string& pending = PendingInput();
  if (pending.empty()) pending = ReadLine(machine);
  // With 7 characters pending and a count of 4, this read returns 4 and the next one 3.
  const auto n = static_cast<uint16_t>(std::min<size_t>(count, pending.size()));
  std::memcpy(buffer, pending.data(), n);
  pending.erase(0, n);
  return {n};
}

}  // namespace platform
