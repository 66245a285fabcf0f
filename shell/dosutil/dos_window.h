#pragma once

namespace korvane {

// The DOS window: a command field over the DOS command reference, in which
// DOS commands are typed and run through the command interpreter while the
// shell stays. It opens in the directory where the file manager or the last
// DOS window left off and returns when the user presses Escape, leaving that
// directory for the next one.
void OpenDosWindow();

}  // namespace korvane
