#include "install/installation_flow.h"
#include "platform/machine.h"

namespace {

// The memory that the installer's image and data keep after start-up; the
// rest is the Program Finder's heap.
constexpr uint16_t kInstallImageParagraphs = 0x0800;

}  // namespace

int main(int argc, char** argv) {
  return platform::RunDosProgram(argc, argv,
                                 platform::ProgramImage{"INSTALL.EXE", kInstallImageParagraphs},
                                 &korvane::install::InstallMain);
}
