/*
 * Runs a four-line dialog as a form and turns the typed letter into a bool, looping until the
 * answer is Y or N in either case, or the form ends without Enter.
 */
#include "shell/launch/search_answer.h"

#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"

namespace korvane {

bool AskContinueSearching(const char* directory, const char* name, char preset) {
  // Shared by all rounds of the loop and not reset between them.
  char answer[2] = {preset, '\0'};
  DialogLine lines[4] = {
      {.label = name, .row = 2, .column = 2},
      {.label = "was found in:", .row = 3, .column = 2},
      {.label = directory, .row = 4, .column = 2},
      {.label = "Continue searching (Y/N)? ",
       .value = answer,
       .limit = 1,
       .width = 1,
       .row = 6,
       .column = 2},
  };
  for (int i = 1; i < 4; ++i) {
    lines[i].previous = &lines[i - 1];
    lines[i - 1].next = &lines[i];
  }
  Dialog box{.firstLine = &lines[0]};
  for (;;) {
    // Leaving by another key counts as no, whatever letter is in the field.
    if (Form(box, nullptr) != key::kEnter) return false;
    const char c = answer[0];
    if (c == 'Y' || c == 'y') return true;
    if (c == 'N' || c == 'n') return false;
    (void)TwoLineBox("Continue must be Y or N", "", kErrorTitle, kAllowEsc);
  }
}

}  // namespace korvane
