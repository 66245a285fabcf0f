#include "shell/help/help_pager.h"

#include "shell/help/help_trees.h"

namespace korvane {

namespace {

// The three forms of the more-line; arrows 18h (up) and 19h (down).
constexpr char kMoreAbove[] = "\x18,PgUp -- more        ";
constexpr char kMoreBelow[] = "\x19,PgDn -- more        ";
constexpr char kMoreBoth[] = "\x19,\x18,PgDn,PgUp -- more ";
constexpr char kNoMore[] = "";
// Where " -- more" starts in each form: clicks count only before it.
constexpr int kSingleFormKeys = 6;
constexpr int kBothFormKeys = 13;

bool LineEmpty(const HelpPager& pager, int line) {
  return pager.buffer[line * help_format::kLineStride] == '\0';
}

bool TextAbove(const HelpPager& pager) {
  return pager.top > 0;
}
bool TextBelow(const HelpPager& pager) {
  return pager.top + HelpPager::kRows < pager.lines;
}

}  // namespace

bool MoveHelpPage(HelpPager& pager, KeyCode key) {
  const int before = pager.top;
  switch (key) {
    case key::kUp:
      if (TextAbove(pager)) --pager.top;
      break;
    case key::kDown:
      if (TextBelow(pager)) ++pager.top;
      break;
    case key::kPgUp:
      if (!TextAbove(pager)) break;
      // A paragraph break just above the page is skipped with it.
      if (LineEmpty(pager, pager.top - 1)) --pager.top;
      pager.top = pager.top - HelpPager::kRows < 0 ? 0 : pager.top - HelpPager::kRows;
      break;
    case key::kPgDn:
      if (!TextBelow(pager)) break;
      pager.top += HelpPager::kRows;
      if (pager.top > pager.lines - 1) pager.top = pager.lines - 1;
      // A page does not start with the empty line between paragraphs.
      if (LineEmpty(pager, pager.top) && pager.top != pager.lines - 1) ++pager.top;
      break;
    default:
      break;
  }
  return pager.top != before;
}

const char* HelpMoreLine(const HelpPager& pager) {
  if (pager.lines <= HelpPager::kRows) return kNoMore;
  const bool above = TextAbove(pager);
  const bool below = TextBelow(pager);
  if (above && below) return kMoreBoth;
  return above ? kMoreAbove : kMoreBelow;
}

KeyCode HelpMoreLineClick(const HelpPager& pager, int index) {
  const char* line = HelpMoreLine(pager);
  const bool both = line == kMoreBoth;
  if (line == kNoMore || index < 0 || index >= (both ? kBothFormKeys : kSingleFormKeys)) {
    return key::kNone;
  }
  const char c = line[index];
  if (c == '\x18') return key::kUp;
  if (c == '\x19') return key::kDown;
  if (c == ',') return key::kNone;
  if (both) return index < 9 ? key::kPgDn : key::kPgUp;  // "PgDn" at 4-7, "PgUp" at 9-12
  return line == kMoreAbove ? key::kPgUp : key::kPgDn;
}

}  // namespace korvane
