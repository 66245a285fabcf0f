#pragma once

namespace korvane {

// Makes `path` (with or without a drive) the current drive and directory; a
// trailing backslash is dropped unless the path is a root. A path with "/"
// is refused; a drive that does not exist and a directory that cannot be
// entered are reported. True when the change was made (an empty path
// changes nothing and succeeds).
[[nodiscard]] bool ChangeDriveAndDirectory(const char* path);

// Whether DOS knows drive `letter` (upper case).
[[nodiscard]] bool DriveExists(char letter);
// The Error box "_ is not a valid drive." with `letter` in place of the "_".
void ReportInvalidDrive(char letter);

}  // namespace korvane
