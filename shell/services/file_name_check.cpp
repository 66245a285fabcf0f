/*
 * Scans the name once, counting dots and the characters on each side of the first one, and judges
 * the totals only afterwards, so `dots` is filled even for a rejected name.
 */
#include "shell/services/file_name_check.h"

#include <cstring>

namespace korvane {
namespace {

constexpr char kForbidden[] = "\"+,/:;<=>[\\]|";

bool Forbidden(unsigned char ch) {
  return ch < '!' || ch == 0x7F || std::strchr(kForbidden, ch) != nullptr;
}

}  // namespace

bool CheckFileName(const char* text, Wildcards wildcards, int* dots) {
  int dotCount = 0;
  int before = 0, after = 0, starsBefore = 0, starsAfter = 0;
  bool valid = true;
  for (const char* c = text; *c != '\0'; ++c) {
    const auto ch = static_cast<unsigned char>(*c);
    if (ch == '.') {
      ++dotCount;
      continue;
    }
    if (Forbidden(ch)) valid = false;
    if ((ch == '*' || ch == '?') && wildcards == Wildcards::kRefused) valid = false;
    const bool star = ch == '*';
    if (dotCount == 0) {
      star ? ++starsBefore : ++before;
    } else {
      star ? ++starsAfter : ++after;
    }
  }
  if (dots != nullptr) *dots = dotCount;
  if (dotCount > 1) return false;
  if (wildcards == Wildcards::kRefused && before == 0) return false;
  // "ABCDEFGH*.TXT" passes when wildcards are allowed: 8 and 3 characters are counted, and the one
  // star before the dot is counted apart.
  return valid && before <= 8 && after <= 3 && starsBefore <= 1 && starsAfter <= 1;
}

}  // namespace korvane
