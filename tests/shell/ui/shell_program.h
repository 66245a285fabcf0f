#pragma once

#include <cstdint>
#include <string>

#include "platform/frontend/screen_text.h"
#include "platform/machine.h"
#include "shell/ui/screen.h"
#include "tests/support/test_machine.h"

namespace korvane::testing {

// A test machine on which the shell is the running program: its environment
// and PSP are in the memory chain and its program block is cut to what the
// shell's image keeps, so everything behind it is free for the memory
// manager, as at the shell's start.
class ShellProgram {
 public:
  static constexpr uint16_t kImageParagraphs = 0x400;

  explicit ShellProgram(platform::MachineOptions options = {}) : machine_(options) {
    psp_ = machine_.StartProgram("C:\\KORVANE.OVL");
    (void)machine_.dos().Resize(psp_, kImageParagraphs);
  }

  TestMachine& machine() { return machine_; }
  platform::PcMemory& memory() { return machine_.memory(); }
  platform::Dos& dos() { return machine_.dos(); }
  uint16_t psp() const { return psp_; }

  // Row `row` (0-based) of the buffer that the drawing layer writes, as
  // characters (code page 437 shown as Unicode) and as attributes (two hex
  // digits a cell).
  std::string TextRow(int row) {
    return platform::ScreenTextRows(VideoBuffer())[static_cast<size_t>(row)];
  }
  std::string AttributeRow(int row) {
    return platform::ScreenAttributeRows(VideoBuffer())[static_cast<size_t>(row)];
  }

 private:
  const uint8_t* VideoBuffer() { return memory().At(TheVideo().segment, TheVideo().base); }

  TestMachine machine_;
  uint16_t psp_ = 0;
};

}  // namespace korvane::testing
