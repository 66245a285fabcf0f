#pragma once

#include "shell/files/file_list.h"
#include "shell/ui/key_codes.h"

namespace korvane {

// Opens the file manager on `pattern`. Outside pick mode it starts in the
// directory where the user last left it and remembers where he leaves it.
// In pick mode Enter on a file ends it and PickedFileName holds that file's
// full path. Returns the key that ended it (Esc, or Enter in pick mode).
KeyCode OpenFileManager(const char* pattern, bool pickMode);
[[nodiscard]] const char* PickedFileName();

// What F10 in the directory list does: nonzero closes the list.
using DirectoryListAction = int (*)();

// Shows the directory list of the current directory with `prompt` on the
// status line and runs it until Esc, or until `onF10` answers nonzero. The
// screen under it is restored; the current directory is where the user
// left the list. Returns the key that ended it (Esc or F10).
KeyCode RunDirectoryList(const char* prompt, DirectoryListAction onF10);

// The status line at the bottom of the screen.
void ShowStatusLine(const char* text);

// Asks whether to drop the selection before a change that loses it:
// true when the user pressed Enter (the marks are then cleared by the
// re-read), false for Esc.
[[nodiscard]] bool ConfirmDropSelection(const Menu* list);

// The full path of `name` in `directory` (a backslash put between unless
// the directory ends in one) into `out` of kJoinedPathSize bytes, cut to fit
// (a list's path and an 8.3 name always fit).
void JoinPath(const char* directory, const char* name, char* out);

// Changes to the drive and directory of `path` (a drive check first when it
// names a drive; `silent` without messages) and refreshes the file list's
// path: 1 done, 0 failed.
int ChangeDriveAndDirectory(char* path, bool silent);

// Processes `text` as Enter in the list's input field does: drive prefix,
// wildcard pattern, "..", "\" and directories. 1 when the directory or the
// pattern changed (the list must be read again), 0 when nothing changed;
// `explained` is set when a message already said why.
int ProcessFieldText(Menu* list, char* text, bool& explained);

}  // namespace korvane
