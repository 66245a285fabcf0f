#include "shell/menus/current_menu_set.h"

#include <string>

#include "shell/menus/menu_set_writer.h"
#include "shell/services/dos_services.h"
#include "shell/services/working_state.h"
#include "shell/ui/dialog.h"
#include "shell/ui/file_error.h"

namespace korvane {

MenuSetFile* CurrentMenuSet = nullptr;

namespace {

const WorkingStateReset kResetCurrentMenuSet{[] { CurrentMenuSet = nullptr; }};

// "$$$.SET" in the directory of `path` (behind its last backslash or colon).
std::string TemporaryPathBeside(const char* path) {
  std::string directory = path;
  size_t end = directory.find_last_of("\\:");
  directory.resize(end == std::string::npos ? 0 : end + 1);
  return directory + "$$$.SET";
}

// Removes the temporary file after a failure that has been reported, and
// leaves the service layer free of any error again.
void DiscardTemporary(const std::string& temporary) {
  LastDosError = 0;
  (void)DosDelete(temporary.c_str());
  LastDosError = 0;
}

}  // namespace

bool SaveCurrentMenuSet() {
  const char* set_path = CurrentMenuSet->fileName;
  const std::string temporary = TemporaryPathBeside(set_path);

  uint16_t stream = DosCreate(temporary.c_str());
  if (!stream) {
    (void)ReportFileError(set_path, "");
    return false;
  }
  WriteMenuSet(stream, *CurrentMenuSet);
  (void)DosClose(stream);
  if (LastDosError != 0) {
    // The report clears the error that the deletion would otherwise refuse
    // to run under.
    (void)ReportFileError(set_path, "");
    DiscardTemporary(temporary);
    return false;
  }

  if (!DosReplaceFile(temporary.c_str(), set_path)) {
    if (LastDosError == platform::kErrorAccessDenied) {
      (void)TwoLineBox("The current menu set file can't be modified", "because it is read-only.",
                       kErrorTitle, kAllowEsc);
    } else {
      (void)ReportFileError(set_path, "");
    }
    DiscardTemporary(temporary);
    return false;
  }
  return true;
}

}  // namespace korvane
