/*
 * Hands the answer of RunFindFiles on unchanged; the menu command's argument is ignored.
 */
#include "shell/dosutil/find_files.h"
#include "shell/start/builtin_commands.h"

namespace korvane {

int FindFiles(int) {
  return RunFindFiles();
}

}  // namespace korvane
