#include "loader/loader_handlers.h"

namespace korvane {
namespace {

constexpr uint8_t kCriticalErrorInterrupt = 0x24;
constexpr uint8_t kCtrlCInterrupt = 0x23;

// The vectors in place before the loader's own, and whether a command runs.
struct LoaderHandlerState {
  platform::FarPtr saved_critical_error;
  platform::FarPtr saved_ctrl_c;
  bool command_running = false;
};

LoaderHandlerState g_state;

platform::CriticalAction OnCriticalError(const platform::CriticalErrorInfo&) {
  return platform::CriticalAction::kFail;
}

// True means continue: only a running command is stopped.
bool OnCtrlC() {
  return !g_state.command_running;
}

}  // namespace

void InstallLoaderHandlers(platform::Dos& dos) {
  g_state.saved_critical_error = dos.GetVector(kCriticalErrorInterrupt);
  g_state.saved_ctrl_c = dos.GetVector(kCtrlCInterrupt);
  dos.SetVector(kCriticalErrorInterrupt, dos.AddressOf(&OnCriticalError));
  dos.SetVector(kCtrlCInterrupt, dos.AddressOf(&OnCtrlC));
}

void RestoreLoaderHandlers(platform::Dos& dos) {
  dos.SetVector(kCriticalErrorInterrupt, g_state.saved_critical_error);
  dos.SetVector(kCtrlCInterrupt, g_state.saved_ctrl_c);
}

void SetCommandRunning(bool running) {
  g_state.command_running = running;
}

}  // namespace korvane
