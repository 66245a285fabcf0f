#pragma once

namespace korvane {

// "Find files": asks for a file name or wildcard pattern and a drive, then
// searches the whole drive and shows every match with its directory,
// asking after each whether to go on, until the user closes the dialog with
// Esc. Returns 0 then (the built-in command's answer: the pull-down stays).
int RunFindFiles();

}  // namespace korvane
