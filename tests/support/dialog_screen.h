#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "shell/ui/key_codes.h"
#include "tests/support/test_machine.h"

namespace korvane::testing {

// The 4,000 bytes of an 80 x 25 text screen.
using ScreenCells = std::array<uint8_t, 4000>;

// A 0-based cell that the pointer passes.
struct MouseStep {
  int column;
  int row;
};

// A test machine on which the shell is the running program with its screen
// set up (colour scheme 1, a blank screen in attribute 07), its working state
// reset and, when asked for, the mouse found.
//
// Input given through Keys, Type, Click and Drag reaches the console as a
// user's would: one key, click or drag at a time, each only when the shell
// waits for input again with everything before it read (so that two clicks
// are never taken for one). At each wait the screen is kept, so that a test
// sees what a dialog showed after it has gone; a wait with nothing left to
// give fails the test instead of hanging it.
class DialogScreen {
 public:
  explicit DialogScreen(platform::MachineOptions options = {});
  ~DialogScreen();
  DialogScreen(const DialogScreen&) = delete;
  DialogScreen& operator=(const DialogScreen&) = delete;

  TestMachine& machine() { return machine_; }
  FakeConsole& console() { return machine_.console(); }

  // Keys (KeyCodes, as the BIOS delivers them) and typed text.
  void Keys(std::initializer_list<KeyCode> keys);
  void Type(const char* text);
  // A click at a 0-based cell: press with `buttons`, then release.
  void Click(int column, int row, uint8_t buttons = 1, uint8_t shift_flags = 0);
  // A drag with the left button: pressed at the first cell, held over the
  // others for a while each, released at the last.
  void Drag(std::initializer_list<MouseStep> cells);
  // Time passing while the shell waits, between the inputs given before and
  // after it: the machine's clock moves on by `milliseconds` at that wait,
  // which counts as an input for InputScreens.
  void Pause(unsigned milliseconds);
  // True when every input given has been handed to the console and read.
  bool AllInputTaken();

  // Video memory now.
  ScreenCells Now();
  // The screen at the last wait for input (the one before the key that
  // ended it), and every distinct screen seen at waits, oldest first.
  const ScreenCells& Last() const;
  const std::vector<ScreenCells>& Snapshots() const { return snapshots_; }
  // The screen at the wait at which each input was handed over, in the
  // order given: what the user saw when pressing that key.
  const std::vector<ScreenCells>& InputScreens() const { return input_screens_; }

  // Row `row` (0-based) of `screen`: its 80 characters, and its 80
  // attributes as two hex digits each.
  static std::string Text(const ScreenCells& screen, int row);
  static std::string Attributes(const ScreenCells& screen, int row);
  // `count` characters of `screen` from 0-based `column`, `row`.
  static std::string TextAt(const ScreenCells& screen, int column, int row, int count);

  // The number of beeps sounded so far.
  int Beeps();

 private:
  static void TakeSnapshot();

  TestMachine machine_;
  // Inputs in order; an empty one is a pause, whose length is in pauses_.
  std::deque<std::vector<platform::InputEvent>> pending_;
  std::deque<unsigned> pauses_;
  std::vector<ScreenCells> snapshots_;
  std::vector<ScreenCells> input_screens_;
  int idle_waits_ = 0;
  bool settled_ = false;  // the console's queue was empty at the last wait too
};

}  // namespace korvane::testing
