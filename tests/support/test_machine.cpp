#include "tests/support/test_machine.h"

namespace korvane::testing {

TestMachine::TestMachine(platform::MachineOptions options) {
  auto console = std::make_unique<FakeConsole>();
  auto clock = std::make_unique<FakeClock>();
  console_ = console.get();
  clock_ = clock.get();
  machine_ = std::make_unique<platform::Machine>(options, std::move(console), std::move(clock),
                                                 platform::PcMemory::CreatePrivate());
  platform::SetTheMachine(machine_.get());
}

TestMachine::~TestMachine() { platform::SetTheMachine(nullptr); }

}  // namespace korvane::testing
