#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"
#include "tests/support/fake_console.h"

namespace korvane::testing {

// A whole machine for a test: private PC memory, a fake console and clock,
// and the drives of `options`. It is TheMachine() while it lives.
class TestMachine {
 public:
  explicit TestMachine(platform::MachineOptions options = {});
  ~TestMachine();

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
