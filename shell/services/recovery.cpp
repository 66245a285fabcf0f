/*
 * Both exits throw a RecoveryJump, so locals are destroyed on the way out.
 */
#include "shell/services/recovery.h"

namespace korvane {

void ReturnToRecoveryPoint(int value) {
  throw RecoveryJump{value};
}

void ReturnToMenuRestartPoint() {
  throw RecoveryJump{kMenuRestart};
}

}  // namespace korvane
