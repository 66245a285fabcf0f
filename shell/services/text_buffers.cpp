/*
 * Trims spaces, not tabs, within the text's own buffer.
 */
#include "shell/services/text_buffers.h"

#include <cstring>

namespace korvane {

void RemoveBlanks(char* text, Blanks blanks) {
  size_t start = 0;
  if (blanks == Blanks::kBoth) {
    while (text[start] == ' ') ++start;
  }
  size_t length = std::strlen(text + start);
  while (length > 0 && text[start + length - 1] == ' ') --length;
  // The ranges can overlap, hence memmove; an all-blank text has length 0.
  std::memmove(text, text + start, length);
  text[length] = '\0';
}

}  // namespace korvane
