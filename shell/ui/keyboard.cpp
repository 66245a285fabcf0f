#include "shell/ui/keyboard.h"

#include "shell/services/bios_services.h"
#include "shell/services/working_state.h"
#include "shell/ui/mouse.h"
#include "shell/ui/ui_hooks.h"

namespace korvane {
namespace {

// Whether the information box is on the screen, so that Ctrl-F1 inside it
// does not open a second one.
bool g_informationBoxOpen = false;
const WorkingStateReset kResetKeyboard{[] { g_informationBoxOpen = false; }};

// Shows the information box with the pointer put back where it was, and
// marks it open while it runs (also when it is abandoned).
void RunInformationBox(void (*show)()) {
  struct OpenMark {
    OpenMark() { g_informationBoxOpen = true; }
    ~OpenMark() { g_informationBoxOpen = false; }
  } mark;
  const MouseCell pointer = MousePosition();
  show();
  SetMousePosition(pointer.column, pointer.row);
}

}  // namespace

KeyCode ReadKey() {
  return BiosReadKey();
}

KeyCode KeyReady() {
  return BiosKeyReady();
}

KeyCode PollKey() {
  const KeyCode key = KeyReady();
  if (key != key::kCtrlF1) return key;
  (void)ReadKey();
  void (*show)() = TheUiHooks().showInformationBox;
  if (show != nullptr && !g_informationBoxOpen) RunInformationBox(show);
  return key::kNone;
}

void FlushInput() {
  while (MouseButtons() != 0) {
  }
  while (KeyReady() != key::kNone) (void)ReadKey();
}

KeyCode WaitForInput(bool withClock) {
  for (;;) {
    if (withClock && TheUiHooks().clockTick != nullptr) TheUiHooks().clockTick();
    if (PollKey() != key::kNone) return ReadKey();
    if (const uint8_t buttons = MouseButtons(); buttons != 0) {
      RecordClick(buttons);
      WaitForRelease();
      return key::kNone;
    }
  }
}

}  // namespace korvane
