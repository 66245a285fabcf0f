#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::dos_commands {

// Output through DOS handles, so that redirection and pipes take it: a
// command's results go to standard output (handle 1), its complaints to
// standard error (handle 2). A "\n" in the text goes out as CR LF.
void Out(std::string_view text);
void OutLine(std::string_view text = {});
void ErrLine(std::string_view text);

// Reads standard input (handle 0) a line at a time, up to the end of the
// input or a Ctrl-Z. The line comes without its CR LF.
class InputLines {
 public:
  explicit InputLines(uint16_t handle = 0) : handle_(handle) {}
  bool Next(std::string& line);

 private:
  uint16_t handle_;
  std::string buffer_;
  size_t used_ = 0;
  bool ended_ = false;
};

// A key from the keyboard (BIOS), whatever standard input is: scan code in
// the high byte, character in the low. Ctrl-C ends the command there, as
// DOS's Ctrl-C handler does, with the exit code the command gives for it.
uint16_t ReadKey();
constexpr uint8_t kCtrlC = 3;
void SetCtrlCExitCode(uint8_t code);

// Writes `question`, then waits for Y or N (either case; other keys are
// ignored) and echoes it. True for Y.
bool AskYesNo(std::string_view question);

// Writes `prompt` and reads a line from the keyboard with echo, Backspace
// and Enter; Esc empties the line as DOS's line input does.
std::string AskLine(std::string_view prompt, size_t limit = 127);

// Waits for a key after "Press any key to continue . . .".
void PressAnyKey(std::string_view text = "Press any key to continue . . .");

}  // namespace korvane::dos_commands
