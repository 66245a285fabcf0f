/*
 * Carries a command's text to DOS handles and reads its input, either by lines from a handle or by
 * keys from the BIOS. Output passes through Write, which expands line ends and splits long text.
 * AskYesNo, AskLine and PressAnyKey take their keys from ReadKey, so Ctrl-C at any of these
 * prompts ends the program with the code last set by SetCtrlCExitCode, or 0.
 */
#include "doscommands/console_io.h"

#include "platform/machine.h"

namespace korvane::dos_commands {
namespace {

void Write(uint16_t handle, std::string_view text) {
  platform::Dos& dos = platform::TheMachine().dos();
  std::string converted;
  converted.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  size_t done = 0;
  while (done < converted.size()) {
    // DOS takes a 16-bit count, so long text goes out in pieces: 40000 bytes become 32768 and then
    // 7232.
    const auto count = static_cast<uint16_t>(std::min<size_t>(converted.size() - done, 0x8000));
    auto written = dos.Write(handle, converted.data() + done, count);
    // Giving up on a count of zero keeps a full disk from looping forever.
    if (!written.ok() || written.value == 0) return;
    done += written.value;
  }
}

uint8_t g_ctrl_c_exit_code = 0;

}  // namespace

void SetCtrlCExitCode(uint8_t code) {
  g_ctrl_c_exit_code = code;
}

void Out(std::string_view text) {
  Write(1, text);
}

void OutLine(std::string_view text) {
  Write(1, std::string(text) + "\n");
}

void ErrLine(std::string_view text) {
  Write(2, std::string(text) + "\n");
}

bool InputLines::Next(std::string& line) {
  line.clear();
  for (;;) {
    while (used_ < buffer_.size()) {
      const char c = buffer_[used_++];
      // Ctrl-Z drops the rest of the buffer and sets `ended_`, so nothing after it is read. Text
      // before it on the same line is still returned as a last line.
      if (c == 0x1A) {
        ended_ = true;
        buffer_.clear();
        used_ = 0;
        return !line.empty();
      }
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      // `line` outlives the refill below, so a line may span several chunks.
      line += c;
    }
    if (ended_) return !line.empty();
    char chunk[4096];
    auto read = platform::TheMachine().dos().Read(handle_, chunk, sizeof chunk);
    if (!read.ok() || read.value == 0) {
      ended_ = true;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return !line.empty();
    }
    buffer_.assign(chunk, read.value);
    used_ = 0;
  }
}

uint16_t ReadKey() {
  platform::Registers r;
  r.set_ah(0x00);
  platform::TheMachine().bios().Keyboard(r);
  if (r.al() == kCtrlC) {
    OutLine("^C");
    platform::TheMachine().dos().Terminate(g_ctrl_c_exit_code);
  }
  return r.ax;
}

bool AskYesNo(std::string_view question) {
  Out(question);
  for (;;) {
    const char c = static_cast<char>(ReadKey() & 0xFF);
    if (c == 'y' || c == 'Y' || c == 'n' || c == 'N') {
      // Clearing bit 20h makes the echo upper case: 'y' is 79h and becomes 59h, 'Y'.
      OutLine(std::string(1, static_cast<char>(c & ~0x20)));
      return c == 'y' || c == 'Y';
    }
  }
}

std::string AskLine(std::string_view prompt, size_t limit) {
  Out(prompt);
  std::string line;
  for (;;) {
    const uint16_t key = ReadKey();
    const char c = static_cast<char>(key & 0xFF);
    if (c == '\r') break;
    if (c == '\b') {
      if (!line.empty()) {
        line.pop_back();
        Out("\b \b");
      }
    } else if (c == 0x1B) {
      Out("\\\n");
      line.clear();
    } else if (static_cast<unsigned char>(c) >= ' ' && line.size() < limit) {
      line += c;
      Out(std::string(1, c));
    }
  }
  OutLine();
  return line;
}

void PressAnyKey(std::string_view text) {
  Out(text);
  (void)ReadKey();
  OutLine();
}

}  // namespace korvane::dos_commands
