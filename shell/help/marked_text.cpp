/*
 * Cuts and writes help text whose emphasis markers take no column: FitMarkedText trims a line to
 * the columns available, WriteMarkedText turns the markers into colour changes.
 */
#include "shell/help/marked_text.h"

#include "shell/ui/screen.h"

namespace korvane {

int WriteMarkedText(const char* text, int baseRole) {
  SetAttr(baseRole);
  const bool marked = baseRole == kHelpTextRole;
  bool emphasis = false;
  int shown = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (marked && (*c == '^' || *c == '~')) {
      SetAttr(emphasis ? kHelpTextRole : (*c == '^' ? kHelpCaretRole : kHelpTildeRole));
      emphasis = !emphasis;
      continue;
    }
    PutChar(*c);
    ++shown;
  }
  return shown;
}

void FitMarkedText(const char* line, int columns, char* part) {
  int shown = 0;
  int i = 0;
  for (; line[i] != '\0'; ++i) {
    if (line[i] != '^' && line[i] != '~') {
      // Tested only for visible characters, so a closing marker right after the last column is
      // still copied.
      if (shown == columns) break;
      ++shown;
    }
    part[i] = line[i];
  }
  part[i] = '\0';
}

}  // namespace korvane
