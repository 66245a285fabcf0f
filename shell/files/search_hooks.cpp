/*
 * Connects a drive search with the user through a table of three functions: a question about each
 * find, an error report and a check for a stop request. The question copies its texts into static
 * buffers to which the lines of the box point, so only one such box can be in use at a time.
 */
#include "shell/files/search_hooks.h"

#include <cstring>

#include "shell/services/bios_services.h"
#include "shell/services/bounded_text.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"
#include "shell/ui/keyboard.h"
#include "shell/ui/mouse.h"

namespace korvane {
namespace {

// The widest directory the box shows whole; a longer one keeps its drive
// and its end, so that the box stays on the screen.
constexpr size_t kShownDirectory = 72;
constexpr char kCut[] = "...";

// Room for a DOS name of eight characters, the dot, three more and the terminator.
char g_name[13];
char g_directory[kShownDirectory + 1];
char g_answer[2];
DialogLine g_foundLines[] = {
    {.label = g_name, .row = 2, .column = 2},
    {.label = "was found in:", .row = 3, .column = 2},
    {.label = g_directory, .row = 4, .column = 2},
    {.label = "Continue searching (Y/N)? ",
     .value = g_answer,
     .limit = 1,
     .width = 1,
     .row = 6,
     .column = 2},
};
Dialog g_foundBox{.firstLine = &g_foundLines[0]};

// Running this again for a later question is harmless, as it writes the same links.
void LinkLines() {
  constexpr size_t kCount = sizeof g_foundLines / sizeof g_foundLines[0];
  for (size_t i = 0; i + 1 < kCount; ++i) {
    g_foundLines[i].next = &g_foundLines[i + 1];
    g_foundLines[i + 1].previous = &g_foundLines[i];
  }
}

void ShowDirectory(const char* directory) {
  const size_t length = std::strlen(directory);
  auto shown = Bounded(g_directory);
  if (length <= kShownDirectory) {
    shown.CopyCut(directory);
    return;
  }
  // "X:\" + "..." + the end that fits.
  constexpr size_t kKept = 3;
  constexpr size_t kCutLength = sizeof kCut - 1;
  shown.CopyCut(std::string_view(directory, kKept));
  shown.AppendCut(kCut);
  // The end gets 72 - 3 - 3 = 66 characters, so a directory of 80 shows its first 3, the dots and
  // its last 66.
  const size_t tail = kShownDirectory - kKept - kCutLength;
  shown.AppendCut(directory + length - tail);
}

bool ContinueSearching(const char* name, const char* directory, char preset) {
  LinkLines();
  Bounded(g_name).CopyCut(name);
  ShowDirectory(directory);
  g_answer[0] = preset;
  g_answer[1] = '\0';
  // The long operation is suspended while the user answers. The loop is left only by break, so the
  // matching BeginLongOperation below is reached for either answer.
  EndLongOperation();
  bool goOn = false;
  for (;;) {
    // Leaving the box with a key other than Enter counts as No.
    if (Form(g_foundBox, nullptr) != key::kEnter) break;
    const char answer = g_answer[0];
    if (answer == 'Y' || answer == 'y') {
      goOn = true;
      break;
    }
    if (answer == 'N' || answer == 'n') break;
    (void)TwoLineBox("Continue must be Y or N", "", kErrorTitle, kAllowEsc);
  }
  BeginLongOperation();
  return goOn;
}

void ReportFindError(const char* path) {
  (void)ReportFileError(path, "");
}

bool StopRequested() {
  bool stop = false;
  // The loop goes on after Esc so that no waiting key is left over; other keys typed during the
  // search are discarded.
  while (KeyReady() != key::kNone) {
    if (ReadKey() == key::kEsc) stop = true;
  }
  return stop || (MouseButtons() & kRightButton) != 0;
}

constexpr SearchHooks kInteractive{
    .continueSearching = ContinueSearching,
    .reportFindError = ReportFindError,
    .stopRequested = StopRequested,
};

}  // namespace

const SearchHooks& InteractiveSearchHooks() {
  return kInteractive;
}

}  // namespace korvane
