#pragma once

#include <cstdint>

namespace korvane {

// What the shell knows about the command interpreter that runs its commands,
// found afresh at every start.
//
// Invariants: `comspec` points at the value of "COMSPEC=" in the shell's
// environment block (null when the variable is missing), `path` at that of
// "PATH=" (null when missing; the program search walks it); `environmentSize`
// is at least kMinimumEnvironment.
struct InterpreterFacts {
  const char* comspec;
  const char* path;
  uint16_t environmentSize;
};

// A secondary interpreter never gets a smaller environment than this.
constexpr uint16_t kMinimumEnvironment = 240;

// Finds COMSPEC and PATH in the shell's environment and the size of the first command
// interpreter's environment block: the program segment prefixes are followed
// through their parent links up to the one that is its own parent (or has
// none), and its environment block's size in paragraphs, times 16, is taken.
void FindInterpreter();

// The facts that FindInterpreter found.
[[nodiscard]] const InterpreterFacts& Interpreter();

// The buffer in which a command tail is built (with its terminating 00).
constexpr int kLaunchBufferSize = 133;

// Builds the command interpreter's tail for `command` into `buffer`: under
// DOS 3 and later "/E:" with the environment size and " /C ", under DOS 2
// just "/C ", then the command unchanged. False, with nothing promised about
// the buffer, when the tail would not fit into `size` - 1 characters.
[[nodiscard]] bool BuildCommandTail(const char* command, char* buffer, int size);

}  // namespace korvane
