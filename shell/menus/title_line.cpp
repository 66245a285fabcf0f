#include <cstring>

#include "platform/machine.h"
#include "shell/config/config.h"
#include "shell/menus/current_menu_set.h"
#include "shell/menus/menu_screen.h"
#include "shell/services/bounded_text.h"
#include "shell/services/shell_state.h"
#include "shell/ui/format_text.h"
#include "shell/ui/mouse.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

// Colour roles of the title line.
enum : int {
  kRoleTitleLine = 14,
  kRoleClock = 17,
  kRoleClockSeparator = 18,
};

// The clock starts at column 51; the title must end before column 50 to
// leave it room. Its hour/minute separator is at column 76.
constexpr int kClockColumn = 51;
constexpr int kClockRoomColumn = 50;
constexpr int kClockSeparatorColumn = 76;

// The month names, right-aligned in 9 characters: the date's "%9s" does not
// pad.
constexpr const char* kMonthNames[12] = {
    "  January", " February", "    March", "    April", "      May", "     June",
    "     July", "   August", "September", "  October", " November", " December",
};

// The file-name part of `path` (behind its last backslash or colon).
const char* FileNamePart(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == ':') name = p + 1;
  }
  return name;
}

// The letters of a time template that stand for a number or the AM/PM letter.
bool IsTimeLetter(char c) {
  return std::strchr("HhMmAaPp", c) != nullptr;
}

// The character that the time template puts between its numbers (0 when it
// has none).
char TimeSeparator(const char* pattern) {
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (!IsTimeLetter(*p) && *p != ' ') return *p;
  }
  return 0;
}

// The time of day in 6 columns after the time template: hours and minutes
// as two-character numbers (the first blank-padded, later ones with a
// leading zero), the AM/PM letter where the template has "a" or "p" (none
// with the 24-hour setting), other characters as they are.
void FormatTimeOfDay(char (&text)[7], const char* pattern, bool twentyFourHour, int hour,
                     int minute) {
  char indicator = ' ';
  if (!twentyFourHour) {
    indicator = hour < 12 ? 'a' : 'p';
    if (hour == 0) {
      hour = 12;
    } else if (hour > 12) {
      hour -= 12;
    }
  }
  int length = 0;
  bool firstNumber = true;
  for (const char* p = pattern; *p != '\0' && length < 6;) {
    const char c = *p;
    if (c == 'H' || c == 'h' || c == 'M' || c == 'm') {
      char number[3];
      FormatText(number, firstNumber ? "%2d" : "%02d", c == 'H' || c == 'h' ? hour : minute);
      firstNumber = false;
      for (int i = 0; i < 2 && length < 6; ++i) text[length++] = number[i];
      p += p[1] != '\0' ? 2 : 1;
    } else {
      text[length++] = (c == 'A' || c == 'a' || c == 'P' || c == 'p') ? indicator : c;
      ++p;
    }
  }
  while (length < 6) text[length++] = ' ';
  text[6] = '\0';
}

}  // namespace

void DrawTitleLine(const char* title) {
  NavigationState& navigation = TheNavigation();
  if (title != navigation.title) {
    Bounded(navigation.title).CopyCut(title);
  }
  PushWindow(1, 1, kScreenColumns, 1);
  SetAttr(kRoleTitleLine);
  ClearWindow();
  const Menu* menu = navigation.currentMenu;
  const bool mainMenuOfFirstSet =
      (menu == nullptr || menu->parentItem == nullptr) && LinkDepth() == 0;
  if (mainMenuOfFirstSet && CurrentMenuSet != nullptr && CurrentMenuSet->fileName != nullptr) {
    PutTextAt(0, 0, ActiveColorScheme()[kRoleClock], FileNamePart(CurrentMenuSet->fileName));
  }
  const int length = static_cast<int>(std::strlen(navigation.title));
  int column = (kScreenColumns - length) / 2;
  if (column < 1) column = 1;
  GotoXY(column, 1);
  PutText(navigation.title);
  PopWindow();
  navigation.lastMinute = -1;
  navigation.clockHasRoom = length + column < kClockRoomColumn;
}

void ClockTick() {
  NavigationState& navigation = TheNavigation();
  if (TheShell().clockSuspended || !navigation.clockHasRoom) return;
  platform::Dos& dos = platform::TheMachine().dos();
  const platform::DosTime time = dos.GetTime();
  if (time.minute == navigation.lastMinute) return;
  const platform::DosDate date = dos.GetDate();

  char text[48];
  FormatText(text, " %9s %d, %4d", kMonthNames[(date.month - 1) % 12], date.day, date.year);
  Bounded(text).AppendCut(date.day < 10 ? "     " : "    ");
  const ShellConfig& config = TheShellConfig();
  char clock[7];
  FormatTimeOfDay(clock, config.timeTemplate, config.twentyFourHour != 0, time.hour, time.minute);
  Bounded(text).AppendCut(clock);

  const MouseCell pointer = MousePosition();
  const bool hidePointer =
      TheMouse().visible && pointer.row == 0 && pointer.column >= kClockColumn - 1;
  if (hidePointer) HidePointer();
  PutTextAt(0, kClockColumn - 1, ActiveColorScheme()[kRoleClock], text);
  if (const char separator = TimeSeparator(config.timeTemplate); separator != 0) {
    PutCharAt(0, kClockSeparatorColumn - 1, ActiveColorScheme()[kRoleClockSeparator], separator);
  }
  if (hidePointer) ShowPointer();
  navigation.lastMinute = time.minute;
}

}  // namespace korvane
