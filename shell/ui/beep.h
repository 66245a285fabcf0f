#pragma once

namespace korvane {

// The error beep: the speaker at 500 Hz for 100 ms.
void Beep();

}  // namespace korvane
