#pragma once

#include "shell/ui/dialog.h"
#include "shell/ui/key_codes.h"

namespace korvane {

// The buffers of the program item form, as its fields edit them: the item
// name (40 characters), the starting command (123), the program directory
// (80) and the pause flag (1).
struct ProgramFormFields {
  char* itemName;
  char* startingCommand;
  char* programDirectory;
  char* pause;
};
constexpr int kStartingCommandSize = 124;
constexpr int kProgramDirectorySize = 81;

// Shows `form` (whose fields edit `fields`) under `title` until the user
// leaves it with Escape or confirms values that pass every check: no
// wildcard in the program name, a pause flag Y or N, a program name with
// the extension EXE, COM or BAT or none, and a program that is there (in
// the program directory, or along PATH, where the command interpreter
// started in that directory finds it too; the directory stays). An empty
// starting command lets the user pick the program in the file
// manager; an empty program directory is filled in where the program is
// found (the current directory, PATH, or a drive the user names), and the
// form comes back so that the user sees it. Every refusal shows its Error
// box and the form again with the user's text. Returns Enter (the buffers
// hold the checked values, the item name without trailing blanks) or Esc.
[[nodiscard]] KeyCode ProgramItemDialog(Dialog& form, const char* title,
                                        const ProgramFormFields& fields);

// What a search for a program ended with.
enum class ProgramSearch { kFound, kNothingChosen, kNotFound };

// Looks for a program file (.EXE, .COM, .BAT) matching `pattern` in the
// current directory, then along PATH, then, when the user names one, over a
// whole drive, asking at each match whether to go on. kFound puts the
// directory into `found`; kNothingChosen means the user cancelled (Escape
// at the drive prompt, or during the walk) or a DOS error stopped the
// search (it has been reported).
[[nodiscard]] ProgramSearch SearchForProgram(const char* pattern,
                                             char (&found)[kProgramDirectorySize]);

}  // namespace korvane
