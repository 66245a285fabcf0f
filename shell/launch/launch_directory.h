#pragma once

namespace korvane {

// Makes `path` (with or without a drive) the current drive and directory; a
// trailing backslash is dropped unless the path is a root. A path with "/"
// is refused; a drive is checked first (a diskette asked for, a drive that
// is not ready offered again), and a drive that does not exist or a
// directory that cannot be entered is reported. True when the change was made (an empty path
// changes nothing and succeeds).
[[nodiscard]] bool ChangeDriveAndDirectory(const char* path);

}  // namespace korvane
