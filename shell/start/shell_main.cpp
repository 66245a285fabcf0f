#include "platform/machine.h"
#include "shell/start/shell_start.h"

namespace {

// The memory that the shell's image and data keep after start-up.
constexpr uint16_t kShellImageParagraphs = 0x1000;

}  // namespace

int main(int argc, char** argv) {
  return platform::RunDosProgram(argc, argv,
                                 platform::ProgramImage{"KORVANE.OVL", kShellImageParagraphs},
                                 &korvane::ShellMain);
}
