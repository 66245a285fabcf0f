// One of our own programs, small, for the tests of the command interpreter:
// a filter that reads its standard input to the end, writes it upper-cased
// to its standard output, and ends with the number of lines it read.
#include <cctype>
#include <string>

#include "platform/machine.h"

namespace {

int FilterMain(platform::Machine& machine) {
  platform::Dos& dos = machine.dos();
  std::string text;
  char block[256];
  for (;;) {
    auto got = dos.Read(0, block, sizeof block);
    if (!got.ok() || got.value == 0) break;
    text.append(block, got.value);
  }
  int lines = 0;
  for (char& c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == '\n') ++lines;
  }
  (void)dos.Write(1, text.data(), static_cast<uint16_t>(text.size()));
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunDosProgram(argc, argv, platform::ProgramImage{"FILTER.EXE", 0x100},
                                 &FilterMain);
}
