/*
 * Assembles a machine from a fake console and clock and makes it the current one for as long as
 * the object lives. The machine owns both fakes; the raw pointers kept here let tests reach them.
 */
#include "tests/support/test_machine.h"

namespace korvane::testing {

TestMachine::TestMachine(platform::MachineOptions options, TestMemory memory) {
  auto console = std::make_unique<FakeConsole>();
  auto clock = std::make_unique<FakeClock>();
  // The pointers are taken before the moves below, which leave the local unique_ptrs empty.
  console_ = console.get();
  clock_ = clock.get();
  machine_ = std::make_unique<platform::Machine>(options, std::move(console), std::move(clock),
                                                 memory == TestMemory::kShared
                                                     ? platform::PcMemory::CreateShared()
                                                     : platform::PcMemory::CreatePrivate());
  platform::SetTheMachine(machine_.get());
}

uint16_t TestMachine::StartProgram(const char* dos_path, std::string_view tail) {
  auto psp = dos().LoadProgram(dos_path, tail);
  return psp.ok() ? psp.value : 0;
}

TestMachine::~TestMachine() {
  // This runs before machine_ is destroyed, so the current machine never points at one that has
  // gone.
  platform::SetTheMachine(nullptr);
}

}  // namespace korvane::testing
