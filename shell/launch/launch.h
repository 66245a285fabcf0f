#pragma once

#include <cstdint>

namespace korvane {

// Leaves the shell so that the loader runs `tail` through the command
// interpreter: the tail goes into commandBuffer (length, text, carriage
// return) and the shell returns to its recovery point with 2. The tail must
// fit into commandBuffer (at most 79 characters).
[[noreturn]] void LeaveForCommand(const char* tail);

// Set once a nested item list has run; program items then leave without the
// closing wipe for the rest of this run of the shell.
[[nodiscard]] bool InListFlag();
void SetInListFlag();

// The longest command that RunCommandNow takes (the DOS window's field).
constexpr int kCommandNowLimit = 123;

// Runs `command` through the command interpreter at once while the shell
// stays in memory (the DOS window's service): the shell's interrupt
// handlers give way to the earlier ones around it, the clock is suspended,
// and afterwards the current path is read again. DOS refusing to start it
// and a command that ended by Ctrl-C, by a critical error or stayed resident
// are told in an Error box. A command longer than kCommandNowLimit is not
// run and counts as refused.
void RunCommandNow(const char* command);

}  // namespace korvane
