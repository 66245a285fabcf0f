#include "shell/dosutil/find_files.h"

#include <cstring>

#include "shell/files/busy_box.h"
#include "shell/files/drive_status.h"
#include "shell/files/search_hooks.h"
#include "shell/services/bios_services.h"
#include "shell/services/bounded_text.h"
#include "shell/services/drive_search.h"
#include "shell/services/file_name_check.h"
#include "shell/services/shell_state.h"
#include "shell/services/text_buffers.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"

namespace korvane {
namespace {

constexpr uint16_t kPatternLimit = 12;

// The dialog's fields keep what the user typed between searches of one use
// of the command.
char g_pattern[kPatternLimit + 1];
char g_drive[2];
DialogLine g_fields[] = {
    {.label = "Filename or wildcard specification: ",
     .value = g_pattern,
     .limit = kPatternLimit,
     .width = kPatternLimit,
     .row = 2,
     .column = 2},
    {.label = "Drive to search: ", .value = g_drive, .limit = 1, .width = 1, .row = 4, .column = 2},
};
Dialog g_findForm{.firstLine = &g_fields[0]};

void ErrorLine(const char* text) {
  (void)TwoLineBox(text, "", kErrorTitle, kAllowEsc);
}

// The drive of the file manager's path, else of the current path.
char StartingDrive() {
  const char saved = TheShell().handoffAddress.is_null() ? '\0' : Handoff().fileManagerDir()[0];
  if (saved >= 'A' && saved <= 'Z') return saved;
  return TheShell().currentPath[0];
}

// Whether the fields ask for a search; each failure has shown its box.
bool FieldsValid() {
  const char letter = g_drive[0];
  if (letter == '\0' || letter == ' ') {
    ErrorLine("You must specify a drive letter.");
    return false;
  }
  if (g_pattern[0] == '\0') {
    ErrorLine("This is not a valid path or wildcard specification.");
    return false;
  }
  if (!CheckFileName(g_pattern, Wildcards::kAllowed)) {
    ErrorLine("You can specify only a filename or wildcards.");
    return false;
  }
  if (letter < 'A' || letter > 'Z' || !DriveExists(letter)) {
    char text[] = "_ is not a valid drive.";
    text[0] = letter;
    ErrorLine(text);
    return false;
  }
  return true;
}

// The pattern as searched: ".*" is every file, and a name without a dot
// finds that name with any extension.
void CompletePattern(char (&complete)[kPatternLimit + 3]) {
  if (std::strcmp(g_pattern, ".*") == 0) {
    Bounded(complete).Copy("*.*");
    return;
  }
  Bounded(complete).Copy(g_pattern);
  if (std::strchr(complete, '.') == nullptr) Bounded(complete).AppendCut(".*");
}

// Searches the drive of the dialog; true when the walk ran to its end.
bool SearchDrive() {
  char pattern[kPatternLimit + 3];
  CompletePattern(pattern);
  char path[kSearchPathLimit + 1] = {g_drive[0], ':', '\0'};
  ShowBusyBox("Korvane is searching your disk...");
  BeginLongOperation();
  const SearchResult result =
      DriveSearch(path, pattern, SearchMode::kAskEveryMatch, nullptr, InteractiveSearchHooks());
  EndLongOperation();
  RemoveBusyBox();
  return result == kSearchGoOn;
}

}  // namespace

int RunFindFiles() {
  g_fields[0].next = &g_fields[1];
  g_fields[1].previous = &g_fields[0];
  g_pattern[0] = '\0';
  g_drive[0] = StartingDrive();
  g_drive[1] = '\0';
  for (;;) {
    if (Form(g_findForm, "Find files") != key::kEnter) return 0;
    RemoveBlanks(g_pattern, Blanks::kBoth);
    if (g_drive[0] >= 'a' && g_drive[0] <= 'z')
      g_drive[0] = static_cast<char>(g_drive[0] - 'a' + 'A');
    if (!FieldsValid()) continue;
    if (SearchDrive()) {
      (void)TwoLineBox("Korvane has finished searching the disk.", "", kInformationTitle,
                       kAllowEnter);
    }
  }
}

}  // namespace korvane
