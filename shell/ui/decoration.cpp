#include "shell/ui/screen.h"
#include "shell/ui/video_cells.h"

namespace korvane {
namespace {

ScreenHooks g_screenHooks;

// Colour roles that the decoration uses.
enum : int {
  kRoleTitle = 3,
  kRoleShadowOverTitle = 8,
  kRoleShadow = 9,
  kRoleTitleUnderline = 10,
  kRoleBackground = 13,
};

constexpr char kShade = '\xB1';
constexpr char kUpperHalfBlock = '\xDF';
constexpr char kVertical = '\xB3';
constexpr char kHorizontal = '\xC4';
constexpr char kLowerLeft = '\xC0';
constexpr char kLowerRight = '\xD9';

uint8_t Attribute(int role) {
  return static_cast<uint8_t>(ActiveColorScheme()[role] >> 8);
}

// The attribute that a cell gets under a recoloured shadow: black stays
// black; text of the title attribute darkens; an underline "_" and blank
// title cells vanish; everything else takes the shadow colour.
uint8_t ShadowAttribute(uint16_t cell) {
  const auto character = static_cast<uint8_t>(cell);
  const auto attribute = static_cast<uint8_t>(cell >> 8);
  if (attribute == 0) return 0;
  if (attribute == Attribute(kRoleTitle) && character != ' ')
    return Attribute(kRoleShadowOverTitle);
  if (attribute == Attribute(kRoleTitleUnderline) && character == '_') return 0;
  if (attribute == Attribute(kRoleTitle)) return 0;
  return Attribute(kRoleShadow);
}

// Shadows one cell (1-based screen cell).
void ShadowCell(int column, int row, bool recolour) {
  const uint16_t offset = CellOffset(row - 1, column - 1);
  if (!recolour) {
    WriteCellAt(offset,
                static_cast<uint16_t>(Attribute(kRoleShadow) << 8 | static_cast<uint8_t>(kShade)));
    return;
  }
  const uint16_t cell = ReadCellAt(offset);
  WriteCellAt(offset, static_cast<uint16_t>(ShadowAttribute(cell) << 8 | (cell & 0xFF)));
}

// Writes `count` copies of `ch` along a row of the current window.
void EdgeRow(int column, int row, int count, char ch) {
  GotoXY(column, row);
  for (int i = 0; i < count; ++i) PutChar(ch);
}

}  // namespace

ScreenHooks& TheScreenHooks() {
  return g_screenHooks;
}

void DrawShadow(bool recolour, bool noBottom) {
  if (MonochromeScheme()) return;
  const WindowRect rect = GetWindowRect();
  const int last_row = noBottom ? rect.bottom : rect.bottom + 1;
  for (int row = rect.top + 1; row <= last_row; ++row) ShadowCell(rect.left - 1, row, recolour);
  if (noBottom) return;
  for (int column = rect.left; column <= rect.right - 1; ++column) {
    ShadowCell(column, rect.bottom + 1, recolour);
  }
}

void DrawFrame(uint16_t edges) {
  const bool forced = (edges & kFrameForced) != 0;
  if (!MonochromeScheme() && !forced) {
    ClearWindow();
    return;
  }
  const WindowRect rect = GetWindowRect();
  if (!forced) {
    // The last column is left for the right edge.
    for (int row = rect.top; row <= rect.bottom; ++row) {
      SetPosition(row - 1, rect.left - 1);
      FillBlanks(rect.right - rect.left);
    }
  }
  // The frame runs one column left of the window and one row below it,
  // where a colour scheme draws the shadow, and in the window's last column.
  PushWindow(rect.left - 1, rect.top, rect.right, rect.bottom + 1);
  const int w = rect.right - rect.left + 2;
  const int h = rect.bottom - rect.top + 2;
  if ((edges & kFrameTop) != 0) EdgeRow(2, 1, w - 2, kUpperHalfBlock);
  if ((edges & kFrameRight) != 0) {
    for (int row = 1; row <= h - 1; ++row) EdgeRow(w, row, 1, kVertical);
    if ((edges & kFrameBottom) != 0) EdgeRow(w, h, 1, kLowerRight);
  }
  if ((edges & kFrameBottom) != 0) {
    EdgeRow(1, h, w - 1, kHorizontal);
    if ((edges & kFrameLeft) != 0) EdgeRow(1, h, 1, kLowerLeft);
  }
  if ((edges & kFrameLeft) != 0) {
    for (int row = 1; row <= h - 1; ++row) EdgeRow(1, row, 1, kVertical);
  }
  PopWindow();
}

void PaintBackground() {
  PushWindow(1, 1, kScreenColumns, kScreenRows);
  SetAttr(kRoleBackground);
  FillScreen(MonochromeScheme() ? ' ' : kShade);
  if (g_screenHooks.drawFunctionKeyBar != nullptr) g_screenHooks.drawFunctionKeyBar();
  if (g_screenHooks.drawTitleLine != nullptr) g_screenHooks.drawTitleLine();
  PopWindow();
}

void RepaintScreen() {
  PushWindow(1, 1, kScreenColumns, kScreenRows);
  SetAttr(kRoleBackground);
  ClearWindow();
  PopWindow();
  PaintBackground();
}

}  // namespace korvane
