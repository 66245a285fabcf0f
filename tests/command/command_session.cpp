/*
 * Drives an Interpreter on a test machine and gives back the screen text of a single line. Keys
 * for a question have to be queued with Type before Run, which returns when the line is done.
 */
#include "tests/command/command_session.h"

#include "command/command_program.h"

namespace korvane::command {

namespace {

platform::MachineOptions OptionsFor(const std::string& drives, const std::string& start) {
  platform::MachineOptions options;
  options.drives = drives;
  options.host_directory = start;
  return options;
}

}  // namespace

std::string WithoutReturns(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != '\r') kept += c;
  }
  return kept;
}

// The machine is built before the shell, which takes a reference to it.
CommandSession::CommandSession(const std::string& drives, const std::string& start)
    : machine_(OptionsFor(drives, start)),
      shell_(std::make_unique<Interpreter>(machine_.machine())) {
  InstallHandlers(machine_.machine());
}

std::string CommandSession::Run(std::string_view line) {
  std::string& output = machine_.console().output;
  // Console output piles up over the session, so the old length marks where this line's text
  // starts.
  size_t before = output.size();
  shell_->RunLine(line);
  return WithoutReturns(std::string_view(output).substr(before));
}

void CommandSession::Type(std::string_view text) {
  for (char c : text) machine_.console().QueueKey(static_cast<uint8_t>(c));
  machine_.console().QueueKey(0x1C0D);
}

}  // namespace korvane::command
