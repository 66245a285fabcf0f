/*
 * Clears the display, moves DOS into the install directory and prints closing lines, with one
 * value tracking the last row used so the cursor lands beneath them.
 */
#include "install/completion_screen.h"

#include "install/installer_screen.h"
#include "platform/machine.h"

namespace korvane::install {

void EnterDirectory(const PathText& directory) {
  platform::Dos& dos = platform::TheMachine().dos();
  // DOS numbers drives from 0, so "C:\KORVANE" selects 2; a path without a colon in second place
  // leaves the current drive alone.
  if (directory.size() >= 2 && directory.text[1] == ':') {
    (void)dos.SelectDrive(static_cast<uint8_t>(UpperAscii(directory.text[0]) - 'A'));
  }
  (void)dos.ChangeDirectory(directory.c_str());
}

void ShowCompletionScreen(const PathText& install_directory, const PathText& dos_directory,
                          AutoexecChange change) {
  ResetScreen();
  PathText directory = install_directory;
  RemoveTrailingSeparator(directory);
  EnterDirectory(directory);
  CenterText(1, 80, 4, "Korvane Installation is complete.");
  int last_row = 6;
  if (change == AutoexecChange::kChanged) {
    // An empty `dos_directory` means only the Korvane entry was put in, so the wording follows it.
    CenterText(1, 80, 6,
               dos_directory.empty()
                   ? "The Korvane directory has been added to your path."
                   : "Subdirectory names for Korvane and DOS were added to your path.");
    CenterText(1, 80, 7, "If you had an AUTOEXEC.BAT, the original was copied to AUTOEXEC.OLD.");
    CenterText(1, 80, 8, "To use changes made to your AUTOEXEC.BAT, restart your computer.");
    CenterText(1, 80, 10, "To start Korvane, type 'Korvane'.");
    last_row = 10;
  } else {
    CenterText(1, 80, 6, "To start Korvane, type 'Korvane'.");
  }
  // Row 11 after a change, otherwise row 7.
  PlaceCursor(1, last_row + 1);
}

}  // namespace korvane::install
