#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "command/interpreter.h"
#include "tests/support/test_machine.h"

namespace korvane::command {

// COMMAND.COM's interpreter on a test machine: lines run as typed at the
// prompt, and what they wrote on the screen is returned.
class CommandSession {
 public:
  // `drives` as KORVANE_DRIVES; DOS starts in `start` (a host directory).
  CommandSession(const std::string& drives, const std::string& start);
  // Runs a line and returns the text it wrote (CR LF as LF).
  std::string Run(std::string_view line);
  // Types `text` and Enter for the questions that the next line asks.
  void Type(std::string_view text);

  Interpreter& shell() { return *shell_; }
  korvane::testing::TestMachine& machine() { return machine_; }

 private:
  korvane::testing::TestMachine machine_;
  std::unique_ptr<Interpreter> shell_;
};

// The text without its carriage returns.
std::string WithoutReturns(std::string_view text);

}  // namespace korvane::command
