/*
 * Turns fuzzed bytes into shell keys and feeds them to the shell in two ways. ShellRun boots a
 * machine inside Run, so a target can first replace files in dir_, such as the menu set the
 * constructor writes. ShellAtWork holds one machine from construction on, and reaching the end of
 * its queued keys throws InputUsedUp.
 */
#include "tests/fuzz/fuzz_shell.h"

#include <iterator>

#include "shell/ui/memory.h"
#include "tools/menuset/menu_set_output.h"

namespace korvane::fuzz {
namespace {

// Inputs pick keys by their position here, so reordering or inserting entries changes what a saved
// input types.
constexpr KeyCode kKeys[] = {key::kEnter,
                             key::kEsc,
                             key::kUp,
                             key::kDown,
                             key::kLeft,
                             key::kRight,
                             key::kPgUp,
                             key::kPgDn,
                             key::kHome,
                             key::kEnd,
                             key::kTab,
                             key::kF1,
                             key::kF2,
                             key::kF3,
                             key::kF4,
                             key::kF5,
                             key::kF9,
                             key::kF10,
                             key::kIns,
                             key::kDel,
                             key::kCtrlPgDn,
                             key::kAltU,
                             key::kAltS,
                             key::kShiftTab,
                             key::kBackspace,
                             'a',
                             '1',
                             '2',
                             'x',
                             'y',
                             'n',
                             ' '};

void UsedUp() {
  throw InputUsedUp{};
}

}  // namespace

std::vector<KeyCode> TakeKeys(FuzzedDataProvider& data, size_t most) {
  // Integral draws come off the end of the input and give the range's minimum once it is spent.
  // With `most` 8, a byte of 20 gives 20 % 9 = 2 keys; an empty input gives none.
  std::vector<KeyCode> keys(data.ConsumeIntegralInRange<size_t>(0, most));
  for (KeyCode& k : keys) k = kKeys[data.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)];
  return keys;
}

const std::string& OneProgramSet() {
  static const std::string set = [] {
    std::vector<std::string> errors;
    const auto bytes = CompileMenuSet("program Date = ,N,date\n", "one.txt", errors);
    return std::string(bytes->begin(), bytes->end());
  }();
  return set;
}

ShellRun::ShellRun() {
  dir_.WriteFile("KORVANE.SET", OneProgramSet());
}

int ShellRun::Run(const std::vector<KeyCode>& keys) {
  Boot();
  for (const KeyCode k : keys) machine_->console().QueueKey(k);
  return RunShell();
}

ShellAtWork::ShellAtWork() {
  InitMemory();
  machine_.bios().SetEndOfInputHandler(&UsedUp);
}

ShellAtWork::~ShellAtWork() = default;

void ShellAtWork::Queue(const std::vector<KeyCode>& keys) {
  for (const KeyCode k : keys) machine_.console().QueueKey(k);
  // The end event goes in behind the keys, so they can all be read before the handler throws; keys
  // from a second call would sit behind it.
  platform::InputEvent end;
  end.kind = platform::InputEvent::Kind::kEndOfInput;
  machine_.console().events.push_back(end);
}

}  // namespace korvane::fuzz
