#pragma once

#include "shell/ui/key_codes.h"

namespace korvane {

// The page of a topic that the help window shows: `top` is the first of the
// window's 14 rows. Invariant: 0 <= top, and top < lines whenever lines > 0.
struct HelpPager {
  static constexpr int kRows = 14;
  const char* buffer;  // the topic's lines, kLineStride bytes apart
  int lines;
  int top;
};

// Moves the page for a paging key (Up, Down, PgUp, PgDn); true when the
// page changed, false for any other key or when it cannot move.
bool MoveHelpPage(HelpPager& pager, KeyCode key);

// The more-line for the page: empty for a topic that fits the window,
// otherwise the arrows and keys that lead to more text, padded to 22
// columns.
const char* HelpMoreLine(const HelpPager& pager);

// The key meant by a click on the more-line at `index` characters into it:
// an arrow is Up or Down, a letter PgUp or PgDn; anything else 0.
KeyCode HelpMoreLineClick(const HelpPager& pager, int index);

}  // namespace korvane
