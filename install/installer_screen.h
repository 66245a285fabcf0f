#pragma once

#include <cstdint>
#include <string_view>

namespace korvane::install {

// The installer's screens: framed boxes, centred and placed texts, rules,
// key waits, tones and timed pauses on the 80 x 25 text screen. Output goes
// into a current window; columns and rows of the calls below are 1-based
// and relative to it.

// Text attributes: what the colour question chooses, and what ResetScreen
// always puts back.
constexpr uint8_t kColorTextAttribute = 0x30;   // black on cyan
constexpr uint8_t kReportTextAttribute = 0x0F;  // bright white on black

// How long a message stays that no key ends.
constexpr unsigned kMessagePauseMs = 4000;

// Keys the installer's dialogues read (characters, and the scan codes that
// follow a 0 for the extended keys).
namespace key {
constexpr int kCtrlC = 0x03;
constexpr int kBackspace = 0x08;
constexpr int kEnter = 0x0D;
constexpr int kEsc = 0x1B;
constexpr int kDel = 0x7F;
constexpr int kHomeScan = 0x47;
constexpr int kLeftScan = 0x4B;
constexpr int kRightScan = 0x4D;
constexpr int kEndScan = 0x4F;
constexpr int kDelScan = 0x53;
}  // namespace key

// Detects the adapter as the shell does, puts a colour adapter into 80 x 25
// colour text, resets its palette, and clears the screen in bright white.
void SetUpDisplay();

// Bright white on black, the whole screen as the window, cleared.
void ResetScreen();
// The whole screen as the window, cleared in the current attribute.
void ClearToFullScreen();
// Clears the current window, makes the box (screen coordinates) the window
// and draws its block frame.
void OpenBox(int x1, int y1, int x2, int y2);
// Flushes the keyboard, clears the current window and draws the frame of a
// box x1..x2 wide and y2 - y1 high inside it: rows 1 and h of half blocks,
// columns 1 and w of full blocks between them. The window's last row stays
// free, so the bottom-right corner never scrolls.
void DrawBlockFrame(int x1, int y1, int x2, int y2);
// Writes `text` centred between the box columns `left` and `right`.
void CenterText(int left, int right, int row, std::string_view text);
void WriteAt(int column, int row, std::string_view text);
// A rule of C4h from column 2 to `width` of `row`.
void HorizontalRule(int row, int width);
// Clears the current window.
void ClearWindow();

void SetTextAttribute(uint8_t attribute);

// The cursor: hidden, or in the normal shape of the video mode, at a place
// of the current window.
void HideCursor();
void ShowNormalCursor();
void PlaceCursor(int column, int row);

// The next key as a character; an extended key gives 0 first and its scan
// code on the next read. ReadKey leaves the cursor as it is, WaitKey hides it.
int ReadKey();
int WaitKey();
// Waits for a key; true when it was Esc.
bool WaitKeyOrEsc();
// Waits until Y, y, N or n; true for Y and y.
bool AskYesNo();
// Waits (cursor hidden) until one of `allowed` is typed, and returns it.
char MenuChoice(std::string_view allowed);
// Drops every key already typed.
void FlushKeyboard();

// Shows what video memory holds on the display, at most every 50 ms: a
// long search writes its progress where no key wait would show it.
void ShowProgress();

// The speaker at `hertz` for `milliseconds`, then silence.
void SoundTone(unsigned hertz, unsigned milliseconds);
// Waits `milliseconds` by the clock, reading no key.
void Pause(unsigned milliseconds);

// Every way out of the installer: its interrupt vectors back, the normal
// cursor, exit code 0.
[[noreturn]] void EndInstaller();
// The screen reset and the installer ended.
[[noreturn]] void Abort();

}  // namespace korvane::install
