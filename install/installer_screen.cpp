#include "install/installer_screen.h"

#include <algorithm>

#include "platform/machine.h"
#include "shell/services/bios_services.h"
#include "shell/services/dos_services.h"
#include "shell/ui/screen.h"
#include "shell/ui/video_adapter.h"

namespace korvane::install {
namespace {

constexpr int kMaxText = 80;
constexpr uint16_t kHiddenCursor = 0x2000;
constexpr uint16_t kMonochromeCursor = 0x0B0C;
constexpr uint16_t kColorCursor = 0x0607;
constexpr uint8_t kMonochromeMode = 7;
constexpr uint8_t kColorTextMode = 3;
constexpr char kUpperHalfBlock = '\xDF';
constexpr char kFullBlock = '\xDB';
constexpr char kRuleCharacter = '\xC4';

// The installer's own window and attribute; the shell's window stack is not
// used, since every box of the installer replaces the one before.
// Invariant: 1 <= left <= right <= 80 and 1 <= top <= bottom <= 25.
struct InstallerWindow {
  int left = 1;
  int top = 1;
  int right = kScreenColumns;
  int bottom = kScreenRows;
};
InstallerWindow current_window;
uint8_t text_attribute = kReportTextAttribute;
// The scan code that the next ReadKey returns after an extended key's 0.
int pending_scan = -1;

uint16_t AttributeWord() {
  return static_cast<uint16_t>(text_attribute << 8);
}

// Writes at window column and row; what would pass the screen's right edge
// is cut, so that no text wraps onto the next row.
void PutAt(int column, int row, std::string_view text) {
  if (text.size() > kMaxText) text = text.substr(0, kMaxText);
  int screen_column = current_window.left + column - 2;
  const int screen_row = current_window.top + row - 2;
  if (screen_column < 0) {
    const auto skip = static_cast<size_t>(-screen_column);
    text = skip < text.size() ? text.substr(skip) : std::string_view();
    screen_column = 0;
  }
  if (screen_row < 0 || screen_row >= kScreenRows) return;
  for (char c : text) {
    if (screen_column >= kScreenColumns) break;
    PutCharAt(screen_row, screen_column++, AttributeWord(), c);
  }
}

void PutRepeated(int column, int row, int count, char c) {
  for (int i = 0; i < count; ++i) PutAt(column + i, row, std::string_view(&c, 1));
}

uint16_t NormalCursorShape() {
  return ReadVideoMode() == kMonochromeMode ? kMonochromeCursor : kColorCursor;
}

}  // namespace

void SetUpDisplay() {
  const AdapterCode code = DetectAdapter();
  if (code > 0) {
    platform::Registers r;
    r.set_ah(0);
    r.set_al(kColorTextMode);
    VideoService(r);
  }
  ResetPalette(code);
  ResetScreen();
}

void ResetScreen() {
  text_attribute = kReportTextAttribute;
  ClearToFullScreen();
}

void ClearToFullScreen() {
  current_window = InstallerWindow{};
  ClearWindow();
}

void ClearWindow() {
  const int width = current_window.right - current_window.left + 1;
  for (int row = 1; row <= current_window.bottom - current_window.top + 1; ++row) {
    PutRepeated(1, row, width, ' ');
  }
}

void OpenBox(int x1, int y1, int x2, int y2) {
  ClearWindow();
  current_window = InstallerWindow{x1, y1, x2, y2};
  DrawBlockFrame(x1, y1, x2, y2);
}

void DrawBlockFrame(int x1, int y1, int x2, int y2) {
  FlushKeyboard();
  ClearWindow();
  const int width = x2 - x1 + 1;
  const int height = y2 - y1;
  PutRepeated(1, height, width, kUpperHalfBlock);
  PutRepeated(1, 1, width, kUpperHalfBlock);
  for (int row = 1; row < height; ++row) {
    PutAt(1, row, std::string_view(&kFullBlock, 1));
    PutAt(width, row, std::string_view(&kFullBlock, 1));
  }
}

void CenterText(int left, int right, int row, std::string_view text) {
  if (text.size() > kMaxText) text = text.substr(0, kMaxText);
  // C's division, which truncates toward zero, as the column formula needs.
  const int column = (right - left - static_cast<int>(text.size())) / 2 + 1;
  PutAt(column, row, text);
}

void WriteAt(int column, int row, std::string_view text) {
  PutAt(column, row, text);
}

void HorizontalRule(int row, int width) {
  PutRepeated(2, row, width - 1, kRuleCharacter);
}

void SetTextAttribute(uint8_t attribute) {
  text_attribute = attribute;
}

void HideCursor() {
  SetCursorShape(kHiddenCursor);
}

void ShowNormalCursor() {
  SetCursorShape(NormalCursorShape());
}

void PlaceCursor(int column, int row) {
  SetCursorPosition(static_cast<uint8_t>(current_window.top + row - 2),
                    static_cast<uint8_t>(current_window.left + column - 2));
}

int ReadKey() {
  if (pending_scan >= 0) {
    const int scan = pending_scan;
    pending_scan = -1;
    return scan;
  }
  const uint16_t code = BiosReadKey();
  if ((code & 0xFF) != 0) return code & 0xFF;
  pending_scan = code >> 8;
  return 0;
}

int WaitKey() {
  HideCursor();
  return ReadKey();
}

bool WaitKeyOrEsc() {
  return WaitKey() == key::kEsc;
}

bool AskYesNo() {
  for (;;) {
    const int c = WaitKey();
    if (c == 'Y' || c == 'y') return true;
    if (c == 'N' || c == 'n') return false;
  }
}

char MenuChoice(std::string_view allowed) {
  for (;;) {
    const int c = WaitKey();
    if (c != 0 && allowed.find(static_cast<char>(c)) != std::string_view::npos) {
      return static_cast<char>(c);
    }
  }
}

void FlushKeyboard() {
  pending_scan = -1;
  while (BiosKeyReady() != 0) (void)BiosReadKey();
}

void ShowProgress() {
  constexpr uint64_t kProgressIntervalMs = 50;
  static uint64_t last_shown = 0;
  platform::Machine& machine = platform::TheMachine();
  const uint64_t now = machine.clock().MonotonicMilliseconds();
  if (now - last_shown < kProgressIntervalMs) return;
  last_shown = now;
  machine.bios().Refresh();
}

void SoundTone(unsigned hertz, unsigned milliseconds) {
  platform::Machine& machine = platform::TheMachine();
  machine.bios().Tone(hertz, milliseconds);
  // The speaker sounds while the program waits; the emulated clock paces it.
  machine.clock().Sleep(milliseconds);
}

void Pause(unsigned milliseconds) {
  platform::Machine& machine = platform::TheMachine();
  // The BIOS tick count (18.2 a second) measures the pause; each turn looks
  // at the DOS time, as a program that waits on the clock does, and reads
  // the count as time has brought it.
  constexpr uint32_t kTicksPerDay = 0x1800B0;
  auto ticks = [&machine] {
    (void)machine.dos().GetTime();
    machine.bios().UpdateTickCount();
    return machine.memory().ReadWord(0x40, 0x6C) |
           static_cast<uint32_t>(machine.memory().ReadWord(0x40, 0x6E)) << 16;
  };
  // What the pause is for is on the display while it lasts.
  machine.bios().Refresh();
  const uint32_t start = ticks();
  const uint32_t wanted = static_cast<uint32_t>(milliseconds * 182ull / 10000);
  for (;;) {
    const uint32_t elapsed = (ticks() + kTicksPerDay - start) % kTicksPerDay;
    if (elapsed >= wanted) return;
    // Between looks at the clock the program gives the host its time back.
    machine.clock().Sleep(55);
  }
}

void EndInstaller() {
  RestoreHandlers();
  ShowNormalCursor();
  platform::TheMachine().dos().Terminate(0);
}

void Abort() {
  ResetScreen();
  EndInstaller();
}

}  // namespace korvane::install
