#pragma once

#include "shell/launch/program_search.h"
#include "shell/ui/dialog.h"

namespace korvane {

// The buffers that the editing forms edit, shared by the item forms and the
// menu set forms, each one byte longer than its field's limit.
//
// Invariant: every buffer is NUL-terminated within its size. Part of the
// working state: every start clears them.
struct EditBuffers {
  char itemName[41];
  char startingCommand[kStartingCommandSize];
  char programDirectory[kProgramDirectorySize];
  char pause[2];
  char submenuName[41];
  char menuSetName[81];
};
EditBuffers& TheEditBuffers();

// The forms, their fields on the buffers above: the program item form
// (item name, starting command, program directory, pause flag); the
// submenu name; the linked menu set item (item name, menu set file name);
// and the one-field forms of "Create a new menu set" and "Switch menu sets".
Dialog& ProgramItemForm();
Dialog& SubmenuForm();
Dialog& LinkedSetForm();
Dialog& CreateSetForm();
Dialog& SwitchSetForm();

// The program form's buffers as the program item dialog takes them.
[[nodiscard]] ProgramFormFields ProgramFields();

}  // namespace korvane
