/*
 * Replaces a file through the machine's DOS. Nothing is attempted when BeginFileOperation refuses,
 * and a failure is recorded under the rename function.
 */
#include "platform/machine.h"
#include "shell/core/dos_services.h"
#include "shell/core/pending_error.h"

namespace korvane {

bool DosReplaceFile(const char* old_path, const char* new_path) {
  if (!BeginFileOperation()) return false;
  const platform::DosStatus status = platform::TheMachine().dos().ReplaceFile(old_path, new_path);
  if (status.ok()) return true;
  RecordDosFailure(status.error, kFunctionRename);
  return false;
}

}  // namespace korvane
