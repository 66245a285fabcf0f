/*
 * Builds a machine around a scratch directory, runs DOS commands in it by calling their entry
 * functions, and checks the disk images with the host's own tools. Boot must come before Run and
 * output, which use the machine it makes; images can be prepared earlier. Runs on one machine
 * share its memory, drives and PSP, so what a command leaves there is seen by the next, until
 * another Boot starts afresh. The host tools open the image files directly, past the machine.
 */
#include "tests/doscommands/command_fixture.h"

#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "tests/support/fat12_image.h"
#include "tests/support/host_program.h"

namespace korvane::testing {
namespace {

// Tries fixed directories in order instead of PATH, which often lacks the sbin ones for ordinary
// users. An empty result means not found, and HaveTools relies on that.
std::string Tool(const std::string& name) {
  for (const char* directory : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
    std::string path = directory + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

}  // namespace

DosCommandTest::DosCommandTest() {
  scratch_.MakeDirectory("c");
}

void DosCommandTest::Boot(const std::string& diskettes, std::vector<std::string> environment,
                          TestMemory memory) {
  platform::MachineOptions options;
  options.drives = "C=" + scratch_.PathOf("c") + (diskettes.empty() ? "" : ";" + diskettes);
  options.host_directory = scratch_.PathOf("c");
  options.mount_table = "/dev/null";
  options.environment = std::move(environment);
  // The old machine is destroyed first; assigning alone would build the new one while the old
  // still had the same images. The PSP belonged to the old memory, so zero makes Run start a
  // program again.
  machine_.reset();
  machine_ = std::make_unique<TestMachine>(options, memory);
  psp_ = 0;
}

std::string DosCommandTest::MakeDiskette(const std::string& name, platform::DisketteType type) {
  const std::vector<uint8_t> image = FormattedDiskette(type);
  scratch_.WriteFile(name, std::string(image.begin(), image.end()));
  return scratch_.PathOf(name);
}

int DosCommandTest::Run(Entry entry, std::string_view tail, std::string_view keys) {
  FakeConsole& console = machine_->console();
  for (char c : keys) {
    // A key is a BIOS code, scan code above character: Enter is 1Ch and 0Dh. Other characters go
    // without a scan code, so "y" is 0x0079.
    const uint16_t code = c == '\r' ? 0x1C0D : static_cast<uint16_t>(static_cast<uint8_t>(c));
    console.QueueKey(code);
  }
  console.output.clear();
  // The command is started once; later runs put their tail in its PSP, as
  // each run would find it.
  if (psp_ == 0) {
    psp_ = machine_->StartProgram("C:\\DOS\\COMMAND.EXE", "");
    // As the program's start-up does: it keeps the memory of its image.
    (void)machine_->dos().Resize(psp_, 0x0400);
  }
  EXPECT_NE(psp_, 0);
  uint8_t* place = machine_->memory().At(psp_, 0x80);
  // The tail area is 128 bytes at 80h: a length byte, at most 126 characters here, and the
  // carriage return, which then falls on the last byte. "A:" is stored as 02 41 3A 0D.
  const size_t length = std::min<size_t>(tail.size(), 126);
  place[0] = static_cast<uint8_t>(length);
  std::copy(tail.begin(), tail.begin() + static_cast<long>(length), place + 1);
  place[1 + length] = '\r';
  return entry(machine_->machine());
}

std::string DosCommandTest::output() const {
  std::string text;
  for (char c : machine_->console().output) {
    if (c != '\r') text += c;
  }
  return text;
}

bool DosCommandTest::HaveTools() const {
  return !Tool("fsck.fat").empty() && !Tool("mdir").empty();
}

std::string DosCommandTest::Fsck(const std::string& image) const {
  HostRun run;
  run.program = Tool("fsck.fat");
  // With -n the tool only reports, so the check leaves the image's bytes alone.
  run.arguments = {"-n", image};
  HostRunResult result = RunHostProgram(run);
  if (result.exit_code == 0) return {};
  // A boot sector without the extended record has no label of its own, so
  // fsck.fat notes that it differs from the root's; nothing else may show.
  std::istringstream lines(result.output);
  std::string line, findings;
  while (std::getline(lines, line)) {
    std::string lower = line;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("label") != std::string::npos || line.rfind("fsck.fat", 0) == 0 ||
        line.rfind("  Auto-", 0) == 0 || line.empty() || line == "Leaving filesystem unchanged." ||
        line.find(" files, ") != std::string::npos) {
      continue;
    }
    findings += line + "\n";
  }
  return findings;
}

std::string DosCommandTest::Mtools(const std::string& tool,
                                   const std::vector<std::string>& arguments) const {
  HostRun run;
  run.program = Tool(tool);
  run.arguments = arguments;
  run.environment["MTOOLS_SKIP_CHECK"] = "1";
  // The exit code is dropped; callers judge by the text.
  return RunHostProgram(run).output;
}

// A file that cannot be opened gives an empty string, as an empty file does.
std::string DosCommandTest::HostBytes(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace korvane::testing
