#pragma once

#include "shell/services/drive_search.h"

namespace korvane {

// The screens of a search that the user watches (Find files, the program
// search): the "was found in:" box with its Y/N answer, the file-error
// report of a failed find, and Esc or the right button to stop the walk.
[[nodiscard]] const SearchHooks& InteractiveSearchHooks();

}  // namespace korvane
