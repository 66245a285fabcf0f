#pragma once

namespace korvane {

// Whether to accept "*" and "?" in a name.
enum class Wildcards { kAllowed, kRefused };

// Whether `text` is a valid DOS file name (no drive or directory): at most
// one dot; no blank, control character, backslash or any of
// " + , / : ; < = > [ ] | and 7Fh; at most 8 characters before the dot and 3
// after it, a "*" not counted but allowed once on each side. With wildcards
// refused there is no "*" or "?" and at least one character before the dot.
// `dots`, when given, receives the number of dots found.
[[nodiscard]] bool CheckFileName(const char* text, Wildcards wildcards, int* dots = nullptr);

}  // namespace korvane
