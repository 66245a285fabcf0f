/*
 * Holds the pointer to the menu set in use and saves that set through a file writer that calls
 * back for the contents; a failed save ends in one of two messages.
 */
#include "shell/menus/current_menu_set.h"

#include "shell/menus/menu_set_writer.h"
#include "shell/menus/safe_set_write.h"
#include "shell/services/dos_services.h"
#include "shell/services/working_state.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"

namespace korvane {

MenuSetFile* CurrentMenuSet = nullptr;

namespace {

const WorkingStateReset kResetCurrentMenuSet{[] { CurrentMenuSet = nullptr; }};

void WriteWholeSet(uint16_t stream, const void* header) {
  WriteMenuSet(stream, *static_cast<const MenuSetFile*>(header));
}

}  // namespace

bool SaveCurrentMenuSet() {
  // A set must be loaded before this call, since its header supplies the path.
  const char* set_path = CurrentMenuSet->fileName;
  const SetFileWrite written = WriteSetFileSafely(set_path, &WriteWholeSet, CurrentMenuSet);
  if (written == SetFileWrite::kWritten) return true;
  // Access denied means read-only just when the replacing step failed; at another stage it gets
  // the general file message.
  if (written == SetFileWrite::kNotReplaced && LastDosError == platform::kErrorAccessDenied) {
    (void)TwoLineBox("The current menu set file can't be modified", "because it is read-only.",
                     kErrorTitle, kAllowEsc);
  } else {
    (void)ReportFileError(set_path, "");
  }
  return false;
}

}  // namespace korvane
