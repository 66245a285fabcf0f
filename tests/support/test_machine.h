#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "tests/support/fake_console.h"

namespace korvane::testing {

// Whether the machine's PC memory can be handed to a child process.
enum class TestMemory { kPrivate, kShared };

// A whole machine for a test: private PC memory (shared when asked for), a
// fake console and clock, and the drives of `options`. It is TheMachine()
// while it lives. Booted as DOS leaves it: the first command interpreter is
// the current program until a test starts one of its own.
class TestMachine {
 public:
  explicit TestMachine(platform::MachineOptions options = {},
                       TestMemory memory = TestMemory::kPrivate);
  ~TestMachine();

  // Makes a program current as the interpreter would start it: `dos_path`
  // behind its environment and `tail` (text only) at PSP:80h. Returns its
  // PSP segment (0 if DOS refused).
  uint16_t StartProgram(const char* dos_path, std::string_view tail = "");

  platform::Machine& machine() { return *machine_; }
  platform::Dos& dos() { return machine_->dos(); }
  platform::Bios& bios() { return machine_->bios(); }
  platform::PcMemory& memory() { return machine_->memory(); }
  FakeConsole& console() { return *console_; }
  FakeClock& clock() { return *clock_; }

 private:
  FakeConsole* console_;
  FakeClock* clock_;
  std::unique_ptr<platform::Machine> machine_;
};

}  // namespace korvane::testing
