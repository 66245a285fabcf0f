#pragma once

#include <cstdint>

namespace korvane {

// Starts a file operation of the pending-error model: clears
// CriticalErrorCode and tells whether the operation may go on (no error is
// pending).
[[nodiscard]] bool BeginFileOperation();

// Records a failure that DOS reported with `dos_error` for `function`: the
// critical-error code wins when the handler ran during the call.
void RecordDosFailure(uint16_t dos_error, uint16_t function);

}  // namespace korvane
