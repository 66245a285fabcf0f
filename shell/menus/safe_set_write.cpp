/*
 * Fixes the intermediate file name and returns WriteFileSafely's result unchanged.
 */
#include "shell/menus/safe_set_write.h"

namespace korvane {

SetFileWrite WriteSetFileSafely(const char* path, SetFileWriter write, const void* data) {
  return WriteFileSafely(path, "$$$.SET", write, data);
}

}  // namespace korvane
