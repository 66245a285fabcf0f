#include "shell/services/working_state.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

// One entry of the window stack. The window layer never fills `savedArea`;
// a window that did carry one would get it back when closed.
struct TextWindow {
  TextWindow* next = nullptr;  // the window below (on the stack) or the next free entry
  uint16_t left = 0, right = 0;
  uint16_t top = 0, bottom = 0;
  void* savedArea = nullptr;
};

constexpr int kWindowPool = 20;

// The window stack. Invariants: every entry of `pool` is either on the
// stack (from `current` down) or on the free list (from `free`), never both;
// `open` counts the stack. `refused` counts pushes made while all 20 entries
// were open, which the matching pops undo before any window closes, so an
// overflowing caller cannot close windows that it did not open.
struct WindowStack {
  TextWindow pool[kWindowPool];
  TextWindow* free = nullptr;
  TextWindow* current = nullptr;
  int open = 0;
  int refused = 0;
};
WindowStack g_windows;
const WorkingStateReset kResetWindows{[] { g_windows = {}; }};

}  // namespace

// Links the whole pool into the free list; no window stays open.
void LinkWindowPool() {
  g_windows = {};
  for (int i = kWindowPool - 1; i >= 0; --i) {
    g_windows.pool[i].next = g_windows.free;
    g_windows.free = &g_windows.pool[i];
  }
}

void PushWindow(int left, int top, int right, int bottom) {
  TextWindow* window = g_windows.free;
  if (window == nullptr) {
    ++g_windows.refused;
    return;
  }
  g_windows.free = window->next;
  *window = TextWindow{
      g_windows.current,          static_cast<uint16_t>(left),   static_cast<uint16_t>(right),
      static_cast<uint16_t>(top), static_cast<uint16_t>(bottom), nullptr};
  g_windows.current = window;
  ++g_windows.open;
}

void PopWindow() {
  if (g_windows.refused > 0) {
    --g_windows.refused;
    return;
  }
  TextWindow* window = g_windows.current;
  if (window == nullptr) return;
  if (window->savedArea != nullptr) RestoreArea(window->savedArea);
  g_windows.current = window->next;
  window->next = g_windows.free;
  g_windows.free = window;
  --g_windows.open;
}

WindowRect GetWindowRect() {
  const TextWindow* window = g_windows.current;
  if (window == nullptr) return WindowRect{};
  return WindowRect{window->left, window->right, window->top, window->bottom};
}

int OpenWindowCount() {
  return g_windows.open;
}

void ClearWindow() {
  const WindowRect rect = GetWindowRect();
  for (int row = rect.top; row <= rect.bottom; ++row) {
    SetPosition(row - 1, rect.left - 1);
    FillBlanks(rect.right - rect.left + 1);
  }
}

void GotoXY(int column, int row) {
  const WindowRect rect = GetWindowRect();
  SetPosition(rect.top + row - 2, rect.left + column - 2);
}

void GotoXYCursor(int column, int row) {
  const WindowRect rect = GetWindowRect();
  SetPositionAndCursor(rect.top + row - 2, rect.left + column - 2);
}

}  // namespace korvane
