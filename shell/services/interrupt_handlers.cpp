#include "platform/machine.h"
#include "shell/services/dos_services.h"

namespace korvane {
namespace {

constexpr uint8_t kCriticalErrorInterrupt = 0x24;
constexpr uint8_t kCtrlCInterrupt = 0x23;
constexpr uint8_t kBreakInterrupt = 0x1B;

// What InstallHandlers found and saved. Invariant: `installed` is true
// exactly while the saved vectors are the ones to put back. Not working
// state: it must outlive the reset that start-up does after installing.
struct HandlerState {
  platform::DosVersion version;
  uint8_t diskette_drives = 0;
  bool installed = false;
  platform::FarPtr saved_critical_error;
  platform::FarPtr saved_ctrl_c;
  platform::FarPtr saved_break;
};

HandlerState g_handlers;

// Interrupt 24h: notes the failure where the file layer looks for it and
// fails the call, so that no DOS prompt ever appears.
platform::CriticalAction OnCriticalError(const platform::CriticalErrorInfo& info) {
  CriticalErrorCode = static_cast<uint16_t>(info.error + 19);
  CriticalErrorClass = 0;
  if (g_handlers.version.major >= 3) {
    const platform::ExtendedError extended = platform::TheMachine().dos().GetExtendedError();
    CriticalErrorCode = extended.code;
    CriticalErrorClass = static_cast<uint16_t>(extended.error_class << 8 | extended.action);
  }
  // Under DOS 2 the platform makes the interrupted call return with carry
  // set, which is what returning behind the program's DOS call achieves.
  return platform::CriticalAction::kFail;
}

// Interrupt 23h: Ctrl-C never stops the shell.
bool OnCtrlC() {
  return true;
}

// Interrupt 1Bh: returning at once keeps DOS's break flag clear.
void OnBreak() {}

uint8_t CountDisketteDrives(uint16_t equipment) {
  if ((equipment & 1) == 0) return 0;
  return static_cast<uint8_t>(((equipment >> 6) & 3) + 1);
}

}  // namespace

void InstallHandlers() {
  platform::Machine& machine = platform::TheMachine();
  platform::Dos& dos = machine.dos();
  g_handlers.version = dos.Version();
  g_handlers.diskette_drives = CountDisketteDrives(machine.bios().Equipment());
  CriticalErrorCode = 0;
  // Saving again while installed would save our own handlers as the old ones.
  if (g_handlers.installed) return;
  g_handlers.saved_critical_error = dos.GetVector(kCriticalErrorInterrupt);
  g_handlers.saved_ctrl_c = dos.GetVector(kCtrlCInterrupt);
  g_handlers.saved_break = dos.GetVector(kBreakInterrupt);
  g_handlers.installed = true;
  dos.SetVector(kCriticalErrorInterrupt, dos.AddressOf(&OnCriticalError));
  dos.SetVector(kCtrlCInterrupt, dos.AddressOf(&OnCtrlC));
  dos.SetVector(kBreakInterrupt, dos.AddressOf(&OnBreak));
}

void RestoreHandlers() {
  if (!g_handlers.installed) return;
  platform::Dos& dos = platform::TheMachine().dos();
  dos.SetVector(kCriticalErrorInterrupt, g_handlers.saved_critical_error);
  dos.SetVector(kCtrlCInterrupt, g_handlers.saved_ctrl_c);
  dos.SetVector(kBreakInterrupt, g_handlers.saved_break);
  g_handlers.installed = false;
}

platform::DosVersion DosVersionNumber() {
  return g_handlers.version;
}

uint8_t DisketteDriveCount() {
  return g_handlers.diskette_drives;
}

}  // namespace korvane
