/*
 * Carries text and keys between commands and DOS handles or the BIOS keyboard, and builds line
 * input and Y/N questions on top. The questions and the line reader see just the Output and Input
 * interfaces, so they work the same when redirected. What differs is the line reader's path:
 * keyboard input is echoed and edited, file input is taken without echo.
 */
#include "command/streams.h"

#include <algorithm>
#include <cctype>

#include "platform/machine.h"

namespace korvane::command {

bool ScreenOutput::Write(std::string_view text) {
  platform::Dos& dos = machine_.dos();
  while (!text.empty()) {
    // The count passed to DOS has 16 bits, so long text goes out in pieces: 40000 bytes become
    // 16384, 16384 and 7232.
    auto part = static_cast<uint16_t>(std::min<size_t>(text.size(), 0x4000));
    (void)dos.Write(1, text.data(), part);
    text.remove_prefix(part);
  }
  return true;
}

bool HandleOutput::Write(std::string_view text) {
  platform::Dos& dos = machine_.dos();
  while (!text.empty() && !failed_) {
    auto part = static_cast<uint16_t>(std::min<size_t>(text.size(), 0x4000));
    auto written = dos.Write(handle_, text.data(), part);
    // DOS can report success with a short count when the disk is full, so both are tested. The
    // flag stays set, and later calls write nothing more.
    if (!written.ok() || written.value < part) failed_ = true;
    text.remove_prefix(part);
  }
  return !failed_;
}

std::optional<uint16_t> KeyboardInput::ReadKey() {
  platform::Registers r;
  r.ax = 0x0000;
  machine_.bios().Keyboard(r);
  return r.ax;
}

std::optional<uint16_t> HandleInput::ReadKey() {
  if (used_ == buffer_.size()) {
    char block[512];
    auto got = machine_.dos().Read(handle_, block, sizeof block);
    // A read error and the end of the file look the same to the caller.
    if (!got.ok() || got.value == 0) return std::nullopt;
    buffer_.assign(block, got.value);
    used_ = 0;
  }
  // The unsigned cast keeps the scan code half zero: byte 0xE9 gives 0x00E9, not 0xFFE9.
  return static_cast<uint8_t>(buffer_[used_++]);
}

void WriteLine(Streams& streams, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  (void)streams.out->Write(line);
}

namespace {

// A control character typed into a line shows as ^ and its letter (Ctrl-Z
// as ^Z), as DOS echoes it; Tab and Ctrl-J move the cursor instead.
bool IsShownWithCaret(uint8_t c) {
  return c < 0x20 && c != '\t' && c != '\n';
}

}  // namespace

std::optional<std::string> ReadInputLine(Streams& streams, std::string_view template_line) {
  std::string line;
  if (!streams.in->is_keyboard()) {
    // A file gives its lines as they are: up to CR or LF, Ctrl-Z ends it.
    bool any = false;
    // CR is dropped and LF ends the line, so "AB\r\nCD" gives "AB" and then "CD", even without a
    // final line end.
    while (auto key = streams.in->ReadKey()) {
      any = true;
      auto c = static_cast<char>(*key & 0xFF);
      if (c == '\n') break;
      if (c == '\r' || static_cast<uint8_t>(c) == kCtrlZ) {
        if (static_cast<uint8_t>(c) == kCtrlZ && line.empty()) return std::nullopt;
        continue;
      }
      line += c;
    }
    // Tells an empty line, which has at least its LF, from the end of the file.
    if (!any) return std::nullopt;
    return line;
  }
  Output& out = *streams.out;
  while (auto key = streams.in->ReadKey()) {
    auto c = static_cast<uint8_t>(*key & 0xFF);
    auto scan = static_cast<uint8_t>(*key >> 8);
    if (*key == kCtrlC || c == 3) {
      (void)out.Write("^C\r\n");
      return std::nullopt;
    }
    if (c == '\r') {
      (void)out.Write("\r\n");
      return line;
    }
    if (c == 8) {
      // A character shown with a caret takes two columns, so two are wiped for it.
      if (!line.empty()) {
        (void)out.Write(IsShownWithCaret(static_cast<uint8_t>(line.back())) ? "\b \b\b \b"
                                                                            : "\b \b");
        line.pop_back();
      }
      continue;
    }
    if (c == 27) {
      // Esc drops what was typed: DOS shows a backslash and starts a new line.
      (void)out.Write("\\\r\n");
      line.clear();
      continue;
    }
    if (c == 0 || c == 0xE0) {
      // F3 brings back the rest of the line typed before.
      if (scan == 0x3D && line.size() < template_line.size()) {
        // The rest is taken by position, not by matching text: after four typed characters, "DIR
        // A:" supplies "A:".
        std::string rest(template_line.substr(line.size()));
        line += rest;
        (void)out.Write(rest);
      }
      continue;
    }
    // A full line ignores further characters without echo; Enter and Backspace are handled above
    // and still work.
    if (line.size() < 127) {
      line += static_cast<char>(c);
      (void)out.Write(IsShownWithCaret(c) ? std::string{'^', static_cast<char>(c + '@')}
                                          : std::string(1, static_cast<char>(c)));
    }
  }
  return std::nullopt;
}

bool AskYesNo(Streams& streams, std::string_view question) {
  (void)streams.out->Write(question);
  while (auto key = streams.in->ReadKey()) {
    auto c = static_cast<char>(std::toupper(*key & 0xFF));
    if (c == 'Y' || c == 'N') {
      (void)streams.out->Write(std::string(1, c) + "\r\n");
      return c == 'Y';
    }
  }
  (void)streams.out->Write("\r\n");
  return false;
}

bool AskYesNoLine(Streams& streams, std::string_view question) {
  for (;;) {
    (void)streams.out->Write(question);
    std::optional<std::string> line = ReadInputLine(streams);
    // Ctrl-C also gives no line here and so counts as N.
    if (!line) return false;
    size_t first = line->find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>((*line)[first])));
    if (c == 'Y' || c == 'N') return c == 'Y';
  }
}

}  // namespace korvane::command
