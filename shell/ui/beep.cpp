/*
 * Sounds the error tone through the machine's BIOS, keeping no state.
 */
#include "shell/ui/beep.h"

#include "platform/machine.h"

namespace korvane {

void Beep() {
  platform::TheMachine().bios().Tone(500, 100);
}

}  // namespace korvane
