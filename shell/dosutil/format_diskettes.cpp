#include "shell/dosutil/format_diskettes.h"

#include <cstring>

#include "shell/formatting/format_tracks.h"
#include "shell/formatting/system_area.h"
#include "shell/files/drive_status.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/bios_services.h"
#include "shell/services/bounded_text.h"
#include "shell/services/dos_services.h"
#include "shell/ui/dialog.h"
#include "shell/ui/keyboard.h"
#include "shell/ui/memory.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

// The form that asks for the drive.
char g_driveText[2];
DialogLine g_driveLine{.label = "Drive to format: ",
                       .value = g_driveText,
                       .limit = 1,
                       .width = 1,
                       .row = 2,
                       .column = 2};
Dialog g_driveForm{.firstLine = &g_driveLine};

// The window shown while a diskette is formatted: the drive and the
// progress line.
constexpr char kFormattingText[] = "Formatting diskette in drive @:";
char g_formattingText[sizeof kFormattingText];
DialogLine g_progressLine{.label = TheFormatState().progress, .row = 3, .column = 2};
DialogLine g_formattingLine{
    .next = &g_progressLine, .label = g_formattingText, .row = 2, .column = 2};
Dialog g_formattingWindow{.firstLine = &g_formattingLine};

// The question after each diskette.
char g_anotherText[2];
DialogLine g_anotherLine{.label = "Format another diskette (Y/N)? ",
                         .value = g_anotherText,
                         .limit = 1,
                         .width = 1,
                         .row = 2,
                         .column = 2};
Dialog g_anotherForm{.firstLine = &g_anotherLine};

// One-line Error boxes.
DialogLine g_errorLine{.row = 2, .column = 2};
Dialog g_errorBox{.firstLine = &g_errorLine};

void ShowError(const char* text) {
  g_errorLine.label = text;
  ErrorBox(g_errorBox);
}

const char* FormatFailureText(int result) {
  switch (result) {
    case kFormatCancelled:
      return "The format operation was cancelled.";
    case kFormatDefective:
      return "The diskette is defective and can't be formatted.";
    case kFormatIncomplete:
      return "The format operation can't be completed.";
    default:
      return "You can't format a write-protected diskette.";
  }
}

// The words for a BIOS status of a failed write.
const char* DisketteStatusText(uint8_t status) {
  static const char* const kTexts[] = {
      "Diskette system does not support this",
      "Bad address mark",
      "The diskette is write-protected",
      "Sector not found",
      "Unknown diskette error 5",
      "Media change detected",
      "Unknown diskette error 7",
      "DMA overrun on operation",
      "Attempt to DMA across 64K boundary",
  };
  if (status >= 1 && status <= 9) return kTexts[status - 1];
  return "Unknown diskette error";
}

// Formats the diskette in the drive named by `letter`, from the drive
// type on; the formatting window is on the screen. False when the drive is
// none that Korvane can format.
bool FormatDiskette(char letter) {
  FormatState& state = TheFormatState();
  state.drive = static_cast<uint8_t>(letter - 'A');
  const uint16_t index = letter >= 'A' && letter <= 'Z' ? MediaIndexOf(state.drive) : 0;
  if (index == 0) {
    ShowError("Korvane can't format the drive you specified.");
    return false;
  }
  ChooseMedia(index);
  const MediaEntry& media = kMediaTable[index];
  state.fat = static_cast<uint8_t*>(MemAlloc(size_t{media.sectorsPerFat} * kSectorBytes));
  SetFatEntry(state.fat, 0, media.firstFatEntry);
  SetFatEntry(state.fat, 1, 0xFFF);

  BeginLongOperation();
  // Keys typed before the work began are thrown away; a right button press
  // stays for the first look between tracks.
  while (KeyReady() != key::kNone) (void)ReadKey();
  const int result = FormatAllTracks(state.drive);
  EndLongOperation();
  if (result < 0) {
    ShowError(FormatFailureText(result));
  } else {
    const uint8_t status = WriteSystemArea(media);
    if (status != 0) ShowError(DisketteStatusText(status));
  }
  Free(state.fat);
  state.fat = nullptr;
  ResetDisks();
  // DOS reads the new diskette afresh; with one diskette drive this asks for
  // the diskette of the logical drive just formatted.
  if (result == kFormatDone) (void)DriveCheck(state.drive, false);
  return true;
}

// Asks for the drive until a letter is given; 0 when the user leaves.
char AskForDrive() {
  g_driveText[0] = '\0';
  while (g_driveText[0] == '\0' || g_driveText[0] == ' ') {
    g_driveText[0] = '\0';
    if (Form(g_driveForm, "Format diskettes") != key::kEnter) return 0;
  }
  char letter = g_driveText[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return letter;
}

// "Format another diskette (Y/N)? ", preset N: true for Y.
bool AskForAnother() {
  for (;;) {
    Bounded(g_anotherText).Copy("N");
    if (Form(g_anotherForm, "") != key::kEnter) return false;
    const char answer = g_anotherText[0];
    if (answer == 'Y' || answer == 'y') return true;
    if (answer == 'N' || answer == 'n') return false;
  }
}

}  // namespace

int FormatDiskettes(int) {
  NavigationState& navigation = TheNavigation();
  FunctionKeyBar* shown = navigation.currentBar;
  static FunctionKeyBar cleared{nullptr};
  bool another = true;
  while (another) {
    DrawFunctionKeyBar(&cleared);
    const char letter = AskForDrive();
    if (letter == 0) break;
    Bounded(g_formattingText).Copy(kFormattingText);
    *std::strchr(g_formattingText, '@') = letter;
    Bounded(TheFormatState().progress).Copy("  0% Complete ");
    void* saved = DrawDialog(g_formattingWindow, nullptr);
    const bool formatted = FormatDiskette(letter);
    RestoreArea(saved);
    PopWindow();
    if (formatted) another = AskForAnother();
  }
  if (shown != nullptr) DrawFunctionKeyBar(shown);
  return 1;
}

}  // namespace korvane
