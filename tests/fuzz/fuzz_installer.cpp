/*
 * Sets up a machine with the installer as its loaded program and makes the end of the queued keys
 * throw InputUsedUp, which unwinds to the caller.
 */
#include "tests/fuzz/fuzz_installer.h"

#include "install/installer_heap.h"
#include "tests/fuzz/fuzz_shell.h"

namespace korvane::fuzz {
namespace {

platform::MachineOptions Options(const testing::ScratchDirectory& dir) {
  platform::MachineOptions options;
  options.drives = "C=" + dir.path();
  options.host_directory = dir.path();
  return options;
}

void UsedUp() {
  throw InputUsedUp{};
}

}  // namespace

// dir_ is declared ahead of machine_, so the directory exists when Options reads its path;
// swapping the two members would read an unconstructed one.
InstallerAtWork::InstallerAtWork() : machine_(Options(dir_)) {
  (void)machine_.dos().LoadProgram("C:\\INSTALL.EXE", "");
  (void)machine_.dos().Resize(machine_.dos().CurrentPsp(), 0x0800);
  install::CreateInstallerHeap();
  machine_.bios().SetEndOfInputHandler(&UsedUp);
}

void InstallerAtWork::Queue(const std::string& keys) {
  for (const char c : keys) machine_.console().QueueKey(static_cast<uint8_t>(c));
  platform::InputEvent end;
  end.kind = platform::InputEvent::Kind::kEndOfInput;
  machine_.console().events.push_back(end);
}

}  // namespace korvane::fuzz
