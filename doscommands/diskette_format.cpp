/*
 * Formats a diskette by preparing the shared format state, running the track formatter for a full
 * format and then writing the system area. ChooseMedia and the FAT buffer come first, and the
 * system area is written only if the tracks succeeded. The buffer is released and the disks are
 * reset before the outcome is examined, so every result passes through the same cleanup.
 */
#include "doscommands/diskette_format.h"

#include <cstdio>
#include <string>

#include "doscommands/console_io.h"
#include "doscommands/diskette_sectors.h"
#include "shell/formatting/format_tracks.h"
#include "shell/formatting/system_area.h"
#include "shell/services/dos_services.h"
#include "shell/ui/keyboard.h"
#include "shell/ui/memory.h"

namespace korvane::dos_commands {
namespace {

// The media index also selects from kMediaTable, so the orders must agree; index 1 is 360K.
constexpr const char* kFormatNames[] = {"", "360K", "1.2M", "720K", "1.44M"};

void ShowPercent(uint16_t percent) {
  char text[40];
  // The carriage return without a newline makes each report overwrite the last one.
  std::snprintf(text, sizeof text, "\r%3u percent completed.", percent);
  Out(text);
}

// The words for a format that failed.
const char* FailureText(int result) {
  switch (result) {
    case kFormatDefective:
      return "Invalid media or Track 0 bad - disk unusable";
    case kFormatIncomplete:
      return "Not ready";
    case kFormatWriteProtected:
      return "Write protect error";
    default:
      return "Format terminated";
  }
}

}  // namespace

int FormatDiskette(uint8_t drive, uint16_t index, FormatKind kind) {
  InitMemory();
  FormatState& state = TheFormatState();
  ChooseMedia(index);
  const MediaEntry& media = kMediaTable[index];
  state.drive = drive;
  state.fat = static_cast<uint8_t*>(MemAlloc(size_t{media.sectorsPerFat} * kSectorBytes));
  // The first two FAT entries are reserved and describe no cluster, so they are filled in here.
  SetFatEntry(state.fat, 0, media.firstFatEntry);
  SetFatEntry(state.fat, 1, 0xFFF);
  OutLine(std::string("Formatting ") + kFormatNames[index]);
  int result = kFormatDone;
  // Other kinds skip the tracks and rewrite only the system area. A full format first discards
  // keys typed ahead.
  if (kind == FormatKind::kFull) {
    while (KeyReady() != key::kNone) (void)ReadKey();
    SetProgressHandler(&ShowPercent);
    result = FormatAllTracks(drive);
    OutLine();
  }
  uint8_t status = 0;
  if (result == kFormatDone) status = WriteSystemArea(media);
  Free(state.fat);
  // The state outlives this call, so the freed pointer must not stay in it.
  state.fat = nullptr;
  ResetDisks();
  if (result == kFormatCancelled) {
    OutLine("Format terminated.");
    return kFormatExitStopped;
  }
  if (result != kFormatDone) {
    ErrLine(FailureText(result));
    OutLine("Format terminated.");
    return kFormatExitFatal;
  }
  if (status != 0) {
    ErrLine(DeviceErrorText(DosErrorOfStatus(status), true, drive));
    OutLine("Format terminated.");
    return kFormatExitFatal;
  }
  OutLine("Format complete.");
  return kFormatExitDone;
}

}  // namespace korvane::dos_commands
