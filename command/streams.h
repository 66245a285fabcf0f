#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Machine;
}

namespace korvane::command {

// Where a command writes its standard output: the screen (DOS's CON
// device) or a file that a redirection opened.
class Output {
 public:
  virtual ~Output() = default;
  // False when not all of it was written (the disk is full or failed).
  virtual bool Write(std::string_view text) = 0;
  // Whether it is the screen, where DIR /P may pause.
  virtual bool is_screen() const { return false; }
};

// Where a command reads its standard input: the keyboard or a file.
class Input {
 public:
  virtual ~Input() = default;
  // The next key (scan code << 8 | character) or byte; none at the end.
  virtual std::optional<uint16_t> ReadKey() = 0;
  virtual bool is_keyboard() const { return false; }
};

// The screen through DOS's console device.
class ScreenOutput : public Output {
 public:
  explicit ScreenOutput(platform::Machine& machine) : machine_(machine) {}
  bool Write(std::string_view text) override;
  bool is_screen() const override { return true; }

 private:
  platform::Machine& machine_;
};

// A file open on a DOS handle (the caller closes it).
class HandleOutput : public Output {
 public:
  HandleOutput(platform::Machine& machine, uint16_t handle) : machine_(machine), handle_(handle) {}
  bool Write(std::string_view text) override;

 private:
  platform::Machine& machine_;
  uint16_t handle_;
  bool failed_ = false;
};

// The PC's keyboard through the BIOS.
class KeyboardInput : public Input {
 public:
  explicit KeyboardInput(platform::Machine& machine) : machine_(machine) {}
  std::optional<uint16_t> ReadKey() override;
  bool is_keyboard() const override { return true; }

 private:
  platform::Machine& machine_;
};

// A file open on a DOS handle, read byte by byte through a buffer.
class HandleInput : public Input {
 public:
  HandleInput(platform::Machine& machine, uint16_t handle) : machine_(machine), handle_(handle) {}
  std::optional<uint16_t> ReadKey() override;

 private:
  platform::Machine& machine_;
  uint16_t handle_;
  std::string buffer_;
  size_t used_ = 0;
};

// The files behind a command's redirected streams, handed to a program
// that runs in the PC: full DOS paths (empty: the console) and where the
// program goes on in them.
struct HandedFiles {
  std::string input;
  uint32_t input_position = 0;
  std::string output;
  uint32_t output_position = 0;
};

// Closes this program's own handles of the redirected files, so that the
// program that gets them is the only one to hold them.
class FileHandOver {
 public:
  virtual ~FileHandOver() = default;
  virtual HandedFiles HandOver() = 0;
};

// The streams of one running command.
struct Streams {
  Output* out;
  Input* in;
  FileHandOver* files = nullptr;  // null: nothing redirected
};

constexpr uint16_t kCtrlC = 0x2E03;
constexpr uint8_t kCtrlZ = 0x1A;

// Writes a line and DOS's line end.
void WriteLine(Streams& streams, std::string_view text);

// Reads a line from the input as DOS's buffered input does from the
// keyboard: echoed, Backspace edits, Esc starts again, Enter ends it. None
// after Ctrl-C (which shows ^C) or at the end of a file.
std::optional<std::string> ReadInputLine(Streams& streams, std::string_view template_line = {});

// Asks a question answered by Y or N (other keys are ignored); true for Y.
// At the end of the input the answer is N.
bool AskYesNo(Streams& streams, std::string_view question);
// The same answered by a typed line (Y or N and Enter), asked again until
// it is one of them; N at the end of the input.
bool AskYesNoLine(Streams& streams, std::string_view question);

}  // namespace korvane::command
