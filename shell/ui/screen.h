#pragma once

#include <cstdint>

#include "shell/ui/color_scheme.h"

namespace korvane {

// The shell's drawing layer: character/attribute cells written straight into
// the 80 x 25 text buffer of video memory. Rows and columns of the low-level
// calls are 0-based screen cells; those of the window calls are 1-based and
// relative to the current window. Nothing is clipped: callers keep their
// output on the screen and inside their windows.

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr uint16_t kBytesPerRow = 160;

// Where output goes and how. Invariants: `offset` = row x 160 + column x 2
// of the position last set (counted from `base`), except that a row above 24
// is kept as 0 in `row` while `offset` keeps the row given; `attribute` has
// the attribute in its high byte and 0 in its low byte.
struct VideoState {
  uint16_t segment = 0xB800;  // the visible buffer: segment and base offset
  uint16_t base = 0;
  uint16_t offset = 0;
  uint16_t column = 0;
  uint16_t row = 0;
  uint16_t attribute = 0x0700;
  uint16_t snowAvoidance = 0;  // 1: every cell access waits for the retrace
  uint16_t blockCursor = 0x000C;
  uint16_t underlineCursor = 0x0B0C;
  uint16_t cursorShape = 0x0B0C;  // the shape ShowCursor sets
};
VideoState& TheVideo();

// ---- low level (0-based, no window) ----

// Sets the output position without moving the hardware cursor.
void SetPosition(int row, int column);
// Sets the output position and puts the hardware cursor there.
void SetPositionAndCursor(int row, int column);
// Moves output and cursor to the start of the next row.
void NextLine();
// Writes at the output position in the current attribute and moves on.
void PutChar(char ch);
void PutText(const char* text);
// Writes `count` copies of `ch` from the output position, which stays.
void FillChars(int count, char ch);
void FillBlanks(int count);
// Writes at an explicit place in an explicit attribute word; the output
// position stays.
void PutTextAt(int row, int column, uint16_t attribute, const char* text);
void PutCharAt(int row, int column, uint16_t attribute, char ch);
// The cell (character low, attribute high) at the output position, read or
// written without moving on.
void ReadCell(uint16_t& cell);
void WriteCell(uint16_t cell);
// Fills all 25 x 80 cells with `ch` in the current attribute.
void FillScreen(char ch);
// Blanks the screen and puts output and cursor at the top left.
void ClearScreen();
// The current attribute becomes entry `index` of the active scheme.
void SetAttr(int index);

// ---- cursor ----

// Selects the shape that ShowCursor sets.
void UseBlockCursor();
void UseUnderlineCursor();
// Shows the hardware cursor in the selected shape.
void ShowCursor();
// Switches the hardware cursor off.
void HideCursor();

// ---- windows (1-based, relative to the current window) ----

// Opens a window over screen columns left..right and rows top..bottom and
// makes it current; nothing is drawn. At most 20 are open at once.
void PushWindow(int left, int top, int right, int bottom);
// Closes the current window; the one below becomes current again.
void PopWindow();
// Closes every window and links the pool of 20 entries afresh.
void LinkWindowPool();
// The number of open windows.
int OpenWindowCount();

// A window's rectangle in 1-based screen cells, inclusive.
struct WindowRect {
  int left = 1;
  int right = kScreenColumns;
  int top = 1;
  int bottom = kScreenRows;
};
// The current window's rectangle (the whole screen when none is open).
WindowRect GetWindowRect();
// Blanks every row of the current window in the current attribute.
void ClearWindow();
// Output position = column `column`, row `row` of the current window.
void GotoXY(int column, int row);
// As GotoXY, and the hardware cursor goes there too.
void GotoXYCursor(int column, int row);

// ---- saved screen areas ----

// Copies the cells of a rectangle (1-based screen cells, inclusive) into a
// block of the screen heap and returns it; when the screen heap has no room,
// the operation is abandoned to the recovery point with -9.
void* SaveArea(int left, int top, int right, int bottom);
// Puts the cells of a block from SaveArea back where they came from and frees
// the block (null does nothing).
void RestoreArea(void* block);

// ---- decoration ----

// Paints the drop shadow of the current window (nothing in a monochrome
// scheme): the column left of it from its second row to the row below it,
// and the row below it from its left to its next-to-last column. With
// `recolour` the cells keep their characters and take shadow attributes,
// else they become the shade pattern; `noBottom` leaves the row below alone.
void DrawShadow(bool recolour, bool noBottom);
// Frame edge bits of DrawFrame; kFrameForced draws frames in colour too.
enum FrameEdge : uint16_t {
  kFrameTop = 0x01,
  kFrameLeft = 0x02,
  kFrameBottom = 0x04,
  kFrameRight = 0x08,
  kFrameForced = 0x80,
};
// Draws the frame edges of the current window in a monochrome scheme (or
// when forced); in a colour scheme it only clears the window.
void DrawFrame(uint16_t edges);
// Fills the screen with the background and redraws the function-key bar and
// the title line.
void PaintBackground();
// Redraws the whole screen after the colours changed.
void RepaintScreen();

// What the menu screen lends to the background painting: the function-key
// bar and the title line. A hook left empty draws nothing.
struct ScreenHooks {
  void (*drawFunctionKeyBar)() = nullptr;
  void (*drawTitleLine)() = nullptr;
};
ScreenHooks& TheScreenHooks();

}  // namespace korvane
