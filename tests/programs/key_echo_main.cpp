// One of our own programs, small, for the end-to-end tests of the terminal
// front end. It says a line through DOS print string, then (unless its
// command tail is "text") writes a known screen straight into the colour
// text buffer, framed in code page 437 box characters, with its process id,
// and shows the BIOS code of every key it reads: "key #NN: XXXX". It ends on
// q with 7; s makes it crash on a bad address, a makes it abort; h hides the
// cursor; c runs a command that reads a line through COMSPEC. With the
// tail "text" it ends with 3 after the line, without a screen.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/machine.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr uint16_t kColorText = 0xB800;
constexpr int kKeyRow = 7;

// Puts `text` (code page 437) at a cell of the text buffer in `attribute`.
void Put(uint8_t* cells, int row, int column, const std::string& text, uint8_t attribute) {
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < kColumns; ++i) {
    uint8_t* cell = cells + (row * kColumns + column + static_cast<int>(i)) * 2;
    cell[0] = static_cast<uint8_t>(text[i]);
    cell[1] = attribute;
  }
}

// The frame, the title, a sample of the code page and the process id.
void DrawScreen(uint8_t* cells) {
  for (int row = 0; row < kRows; ++row) {
    const bool edge = row == 0 || row == kRows - 1;
    std::string line(kColumns, edge ? '\xCD' : ' ');
    line.front() = row == 0 ? '\xC9' : row == kRows - 1 ? '\xC8' : '\xBA';
    line.back() = row == 0 ? '\xBB' : row == kRows - 1 ? '\xBC' : '\xBA';
    Put(cells, row, 0, line, 0x1F);
  }
  Put(cells, 1, 2, "KEY ECHO", 0x1E);
  Put(cells, 3, 2,
      "\xDA\xC4\xC4\xC2\xC4\xC4\xBF \xB0\xB1\xB2\xDB \xFE\xF9\xF0 \x10\x11\x18\x19 \x81\x9C\xE1",
      0x1F);
  Put(cells, 4, 2, "\xC0\xC4\xC4\xC1\xC4\xC4\xD9", 0x1F);
  Put(cells, 5, 2, "pid " + std::to_string(getpid()), 0x1F);
  Put(cells, kKeyRow, 2, "key #00: ----", 0x1F);
  Put(cells, 23, 2, "q ends, s crashes, a aborts", 0x17);
}

// The value of `name` in the program's DOS environment ("" without it).
std::string EnvironmentValue(platform::Machine& machine, const std::string& name) {
  platform::PcMemory& memory = machine.memory();
  const uint16_t environment = memory.ReadWord(machine.dos().CurrentPsp(), 0x2C);
  const char* text = reinterpret_cast<const char*>(memory.At(environment, 0));
  for (size_t i = 0; text[i] != '\0'; i += std::strlen(text + i) + 1) {
    if (std::strncmp(text + i, name.c_str(), name.size()) == 0 && text[i + name.size()] == '=') {
      return text + i + name.size() + 1;
    }
  }
  return "";
}

// Runs a command through COMSPEC as the shell runs one: it reads a line
// from the terminal and says what it got.
void RunCommand(platform::Machine& machine) {
  platform::PcMemory& memory = machine.memory();
  const uint16_t psp = machine.dos().CurrentPsp();
  const std::string comspec = EnvironmentValue(machine, "COMSPEC");
  const std::string tail = " /C echo 'type a line:'; read line; echo \"got $line\"";
  uint8_t* buffer = memory.At(psp, 0x80);
  buffer[0] = static_cast<uint8_t>(tail.size());
  std::memcpy(buffer + 1, tail.data(), tail.size());
  buffer[1 + tail.size()] = '\r';
  const platform::ExecBlock block{0, platform::FarPtr{0x80, psp}, {}, {}};
  (void)machine.dos().Exec(comspec.c_str(), block);
}

// Reads keys through the BIOS until q, showing each one's code.
int EchoKeys(platform::Machine& machine, uint8_t* cells) {
  for (unsigned count = 1;; ++count) {
    platform::Registers r;
    r.set_ah(0x00);
    machine.bios().Keyboard(r);
    char line[32];
    std::snprintf(line, sizeof line, "key #%02u: %04X", count % 100, r.ax);
    Put(cells, kKeyRow, 2, line, 0x1F);
    switch (r.al()) {
      case 'q':
        return 7;
      case 'c':
        RunCommand(machine);
        break;
      case 'h': {
        platform::Registers hide;
        hide.set_ah(0x01);
        hide.cx = 0x2000;
        machine.bios().Video(hide);
        break;
      }
      case 's':
        // A program that goes wrong: the host kills it for the bad address
        // (a page it may not touch, which no sanitizer stops first).
        *static_cast<volatile int*>(
            mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) = 1;
        return 1;
      case 'a':
        std::abort();
      default:
        break;
    }
  }
}

int KeyEchoMain(platform::Machine& machine) {
  platform::PcMemory& memory = machine.memory();
  platform::Dos& dos = machine.dos();
  const uint16_t psp = dos.CurrentPsp();
  const std::string tail(reinterpret_cast<const char*>(memory.At(psp, 0x81)),
                         memory.ReadByte(psp, 0x80));
  dos.PrintString("key echo: a line before the screen\r\n$");
  if (tail == " text") return 3;

  uint8_t* cells = memory.At(kColorText, 0);
  DrawScreen(cells);
  platform::Registers cursor;
  cursor.set_ah(0x02);
  cursor.dx = kKeyRow << 8 | 15;
  machine.bios().Video(cursor);
  return EchoKeys(machine, cells);
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunDosProgram(argc, argv, {"KEYECHO.EXE", 0x40}, KeyEchoMain);
}
