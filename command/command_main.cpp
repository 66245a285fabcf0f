#include "command/command_program.h"
#include "platform/machine.h"

namespace {

// What the interpreter's image and data keep after start-up; programs it
// runs get the rest.
constexpr uint16_t kCommandImageParagraphs = 0x0100;

}  // namespace

int main(int argc, char** argv) {
  return platform::RunDosProgram(argc, argv,
                                 platform::ProgramImage{"COMMAND.COM", kCommandImageParagraphs},
                                 &korvane::command::CommandMain);
}
