/*
 * Puts one file in another's place with a single DOS call under the pending-error model, recording
 * any failure as a rename.
 */
#include "platform/machine.h"
#include "shell/services/dos_services.h"
#include "shell/services/pending_error.h"

namespace korvane {

bool DosReplaceFile(const char* old_path, const char* new_path) {
  if (!BeginFileOperation()) return false;
  const platform::DosStatus status = platform::TheMachine().dos().ReplaceFile(old_path, new_path);
  if (status.ok()) return true;
  RecordDosFailure(status.error, kFunctionRename);
  return false;
}

}  // namespace korvane
