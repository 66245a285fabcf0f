#pragma once

#include <string>
#include <vector>

#include "shell/menus/menu_records.h"

namespace korvane {

// Builds a menu set from its readable description, one record a line:
//
//   # a comment; blank lines are skipped, leading blanks do not matter
//   program NAME = DIRECTORY,PAUSE,STARTING COMMAND
//   link NAME = MENU SET FILE
//   command KEYWORD [ARGUMENT]
//   submenu NAME            items up to the matching "end" form the submenu
//   list NAME               items up to the matching "end" form a nested item list
//   end
//
// The records come from the shell's memory manager of the running machine,
// as the shell's own editors make them. Returns the new set (its header's
// file name `file_name`), or null with one message per fault in `errors`
// (each naming `source_name` and the line).
[[nodiscard]] MenuSetFile* ParseMenuSetSource(const std::string& text,
                                              const std::string& source_name, const char* file_name,
                                              std::vector<std::string>& errors);

}  // namespace korvane
