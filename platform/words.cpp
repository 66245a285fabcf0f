/*
 * Splits a text into views of it, so the text must outlive the result.
 */
#include "platform/words.h"

namespace platform {

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    // After trailing blanks `start` equals the text's size, and no empty word is added.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace platform
