#include "shell/ui/help_context.h"

#include "shell/services/working_state.h"

namespace korvane {

HelpContextStack& HelpContext() {
  static HelpContextStack stack;
  return stack;
}

namespace {

// Start-up and the out-of-memory restart begin with an empty stack, whatever
// an abandoned operation had pushed.
const WorkingStateReset kResetHelpContext{[] { HelpContext() = {}; }};

}  // namespace

void PushHelpContext(uint16_t word) {
  HelpContextStack& stack = HelpContext();
  if (stack.depth < HelpContextStack::kCapacity) stack.words[stack.depth] = word;
  ++stack.depth;
}

void PopHelpContext() {
  HelpContextStack& stack = HelpContext();
  if (stack.depth > 0) --stack.depth;
}

uint16_t TopHelpContext() {
  const HelpContextStack& stack = HelpContext();
  if (stack.depth == 0 || stack.depth > HelpContextStack::kCapacity) return 0;
  return stack.words[stack.depth - 1];
}

}  // namespace korvane
