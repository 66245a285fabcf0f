#pragma once

#include <cstdint>

namespace korvane {

// The words that lead the help viewer to the text for the place where F1 is
// pressed: every place that can show help pushes its word before it runs and
// pops it afterwards (a bar key, an item character, a field's limit ...).
//
// Invariants: at most kCapacity words are held; `depth` counts every push not
// yet popped, so that pops stay balanced even if a caller nests deeper than
// the stack holds (the words beyond the capacity are not kept). At the main
// menu the depth is 0.
struct HelpContextStack {
  static constexpr int kCapacity = 10;
  uint16_t words[kCapacity] = {};
  int depth = 0;

  // The number of words held, for the help file lookup.
  int count() const { return depth < kCapacity ? depth : kCapacity; }
};

// The shell's one help-context stack.
HelpContextStack& HelpContext();

// Puts a word on top of the help-context stack.
void PushHelpContext(uint16_t word);
// Takes the top word off the help-context stack (nothing when it is empty).
void PopHelpContext();
// The top word of the help-context stack, or 0 when it is empty.
uint16_t TopHelpContext();

}  // namespace korvane
