/*
 * Formats diskettes through the BIOS diskette service and keeps the layout of the current format
 * in one shared state. DriveType and ChooseMedia fill in the geometry that FormatAllTracks,
 * WriteSector and BadTrack calculate with, so one of them must run first; BadTrack also needs the
 * chosen media index and the FAT buffer. FormatAllTracks adjusts the diskette parameter table,
 * runs the track loop and restores the table. Tracks that keep failing go to BadTrack, which marks
 * their clusters or makes the format fail.
 */
#include "shell/formatting/format_tracks.h"

#include "platform/machine.h"
#include "platform/pc/registers.h"
#include "shell/services/bios_services.h"
#include "shell/ui/format_text.h"
#include "shell/ui/key_codes.h"
#include "shell/ui/keyboard.h"
#include "shell/ui/memory.h"
#include "shell/ui/mouse.h"
#include "shell/ui/screen.h"

namespace korvane {
namespace {

FormatState g_format;
ProgressHandler g_progress = &Progress;

constexpr int kTries = 5;
constexpr uint16_t kBadClusterEntry = 0xFF7;
constexpr uint8_t kStatusTimeOut = 0x80;
constexpr uint8_t kStatusWriteProtected = 0x03;
constexpr uint8_t kSectorSizeCode = 2;  // 512-byte sectors in an address field

// Places in the diskette parameter table.
constexpr uint16_t kEndOfTrackByte = 4;
constexpr uint16_t kFormatGapByte = 7;
constexpr uint8_t kLowDensityGap = 0x50;

// Machines whose identification byte says they have no CMOS: PC, XT and
// their compatibles, all with 360 KB drives.
constexpr uint8_t kMachinesWithoutCmos[] = {0xFF, 0xFE, 0xFB, 0x2D, 0x9A};

// The places of the progress line and its row and column in the window.
constexpr int kProgressRow = 3;
constexpr int kProgressColumn = 2;
constexpr int kLabelRole = 1;

// The registers of a diskette service on one track of the format's drive.
platform::Registers TrackCall(uint8_t service, uint8_t count, uint16_t cylinder, uint16_t head) {
  // CH takes only the low 8 bits of the cylinder, enough for the 80 cylinders of the media table.
  // CL, the first sector, is left to callers that need it.
  platform::Registers r;
  r.set_ah(service);
  r.set_al(count);
  r.set_ch(static_cast<uint8_t>(cylinder));
  r.set_dh(static_cast<uint8_t>(head));
  r.set_dl(g_format.drive);
  return r;
}

void PointAt(platform::Registers& r, const void* buffer) {
  const platform::FarPtr far = platform::TheMachine().memory().ToFar(buffer);
  r.es = far.segment;
  r.bx = far.offset;
}

// One attempt at a track: format, then verify. 0 or the failing status.
uint8_t FormatTrack(uint16_t cylinder, uint16_t head) {
  platform::Registers format =
      TrackCall(0x05, static_cast<uint8_t>(g_format.sectorsPerTrack), cylinder, head);
  PointAt(format, g_format.addressFields);
  DisketteService(format);
  if (format.carry) return format.ah();
  platform::Registers verify =
      TrackCall(0x04, static_cast<uint8_t>(g_format.sectorsPerTrack), cylinder, head);
  verify.set_cl(1);
  PointAt(verify, g_format.addressFields);
  DisketteService(verify);
  return verify.carry ? verify.ah() : 0;
}

// True when the user asked to stop: Esc typed or the right button pressed
// since the last look. Other keys are read and dropped.
bool CancelAsked() {
  // ReadKey runs only when a key is waiting, so this never holds up the format.
  if (KeyReady() != key::kNone && ReadKey() == key::kEsc) return true;
  return (MouseButtons() & kRightButton) != 0;
}

// Lays down the tracks with the parameter table already set.
int FormatTracks() {
  const uint16_t heads = static_cast<uint16_t>(g_format.lastHead + 1);
  for (uint16_t cylinder = 0; cylinder <= g_format.lastCylinder; ++cylinder) {
    for (uint16_t head = 0; head <= g_format.lastHead; ++head) {
      // The controller writes these four bytes into each sector's address mark. They carry the
      // cylinder and head, so they are rebuilt for each track; sector numbers start at 1.
      for (uint16_t s = 0; s < g_format.sectorsPerTrack; ++s) {
        uint8_t* field = g_format.addressFields + 4 * s;
        field[0] = static_cast<uint8_t>(cylinder);
        field[1] = static_cast<uint8_t>(head);
        field[2] = static_cast<uint8_t>(s + 1);
        field[3] = kSectorSizeCode;
      }
      bool formatted = false;
      for (int attempt = 0; attempt < kTries && !formatted; ++attempt) {
        const uint8_t status = FormatTrack(cylinder, head);
        // A time-out or write protection ends the format at once; other failures use up the tries.
        if (status == kStatusTimeOut) return kFormatIncomplete;
        if (status == kStatusWriteProtected) return kFormatWriteProtected;
        formatted = status == 0;
      }
      if (!formatted) {
        // Logical sectors run through all heads of a cylinder first: cylinder 10, head 1 with 9
        // sectors per track starts at (10 * 2 + 1) * 9 = 189.
        const auto first =
            static_cast<uint16_t>((cylinder * heads + head) * g_format.sectorsPerTrack);
        if (BadTrack(first, g_format.sectorsPerTrack) == 1) return kFormatDefective;
      }
      if (CancelAsked()) return kFormatCancelled;
    }
    // Dividing by the last cylinder number instead of the count makes the final call report 100.
    // That number must not be 0.
    g_progress(static_cast<uint16_t>(cylinder * 100 / g_format.lastCylinder));
  }
  return kFormatDone;
}

}  // namespace

// In entries 1 to 4 the total equals cylinders times heads times sectors per track, as 40 * 2 * 9
// = 720. MediaIndexOf finds an entry by this total, so totals must stay distinct.
const MediaEntry kMediaTable[5] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {720, 0x0FFD, 2, 7, 2, 9, 39, 1},
    {2400, 0x0FF9, 7, 14, 1, 15, 79, 1},
    {1440, 0x0FF9, 3, 7, 2, 9, 79, 1},
    {2880, 0x0FF0, 9, 14, 1, 18, 79, 1},
};

FormatState& TheFormatState() {
  return g_format;
}

void ChooseMedia(uint16_t index) {
  const MediaEntry& media = kMediaTable[index];
  g_format.mediaIndex = index;
  g_format.sectorsPerTrack = media.sectorsPerTrack;
  g_format.lastCylinder = media.lastCylinder;
  g_format.lastHead = media.lastHead;
  g_format.totalSectors = media.totalSectors;
  // The data area follows one boot sector, two FATs and the root directory: 1 + 2 * 2 + 7 = 12 for
  // the 720-sector format.
  g_format.firstDataSector =
      static_cast<uint16_t>(2 * media.sectorsPerFat + media.rootDirSectors + 1);
}

// Asks the BIOS for the geometry first and falls back on the equipment word, machine byte and
// CMOS. On the BIOS path it overwrites the layout in the format state, so ChooseMedia belongs
// after this call.
uint8_t DriveType(uint8_t drive) {
  platform::Registers r;
  r.set_ah(0x08);
  r.set_dl(drive);
  DisketteService(r);
  if (!r.carry) {
    if (drive >= r.dl()) return 0xFF;
    g_format.sectorsPerTrack = r.cl() & 0x3F;
    // CL holds the sector count in its low 6 bits and cylinder bits 8 and 9 in its top two; the
    // shift by 2 moves those into place.
    g_format.lastCylinder = static_cast<uint16_t>(r.ch() | (r.cl() & 0xC0) << 2);
    g_format.lastHead = r.dh();
    return 0x80;
  }
  const uint16_t equipment = EquipmentWord();
  // Bit 0 tells whether there are diskette drives, bits 6 and 7 their number less one: 0x41 means
  // two drives.
  const unsigned drives = (equipment & 1) ? ((equipment >> 6) & 3) + 1u : 0u;
  if (drive > 1 || drives == 0 || drive >= drives) return 0xFF;
  const uint8_t machine = MachineIdByte();
  for (uint8_t id : kMachinesWithoutCmos) {
    if (machine == id) return 1;
  }
  const uint8_t types = ReadCmos(0x10);
  // One CMOS byte describes both drives: 0x24 gives type 2 for drive 0 and type 4 for drive 1.
  return drive == 0 ? static_cast<uint8_t>(types >> 4) : static_cast<uint8_t>(types & 0x0F);
}

int FormatAllTracks(uint8_t drive) {
  g_format.drive = drive;
  platform::Dos& dos = platform::TheMachine().dos();
  const platform::FarPtr vector = dos.GetVector(0x1E);
  uint8_t* table = vector.is_null() ? nullptr : platform::TheMachine().memory().At(vector);
  uint8_t endOfTrack = 0;
  uint8_t gap = 0;
  if (table != nullptr) {
    // The table is shared with every other diskette user, so both bytes are saved here and put
    // back after FormatTracks, whatever its result.
    endOfTrack = table[kEndOfTrackByte];
    gap = table[kFormatGapByte];
    table[kEndOfTrackByte] = static_cast<uint8_t>(g_format.sectorsPerTrack);
    uint8_t mediaType = 3;
    if (g_format.totalSectors == 720) {
      table[kFormatGapByte] = kLowDensityGap;
      mediaType = 1;
    }
    platform::Registers r;
    r.set_ah(0x17);
    r.set_al(mediaType);
    r.set_dl(drive);
    DisketteService(r);
  }
  // Four bytes for each sector of a track, so sectorsPerTrack must be set by now.
  g_format.addressFields = static_cast<uint8_t*>(MemAlloc(4u * g_format.sectorsPerTrack));
  const int result = FormatTracks();
  Free(g_format.addressFields);
  g_format.addressFields = nullptr;
  if (table != nullptr) {
    table[kEndOfTrackByte] = endOfTrack;
    table[kFormatGapByte] = gap;
  }
  return result;
}

uint8_t WriteSector(uint8_t drive, uint16_t sector, const uint8_t* buffer) {
  const uint16_t heads = static_cast<uint16_t>(g_format.lastHead + 1);
  // With 9 sectors per track and 2 heads, sector 100 lies on track 11, which is cylinder 5, head
  // 1, and is sector 2 there, as the BIOS counts from 1.
  const uint16_t track = sector / g_format.sectorsPerTrack;
  platform::Registers r = TrackCall(0x03, 1, track / heads, track % heads);
  r.set_dl(drive);
  r.set_cl(static_cast<uint8_t>(sector % g_format.sectorsPerTrack + 1));
  PointAt(r, buffer);
  DisketteService(r);
  return r.carry ? r.ah() : 0;
}

int BadTrack(uint16_t firstSector, uint16_t sectorCount) {
  // A track that only begins in the system area counts as part of it: with data from sector 12,
  // the track at sector 9 is refused.
  if (firstSector < g_format.firstDataSector) return 1;
  const uint16_t perCluster = kMediaTable[g_format.mediaIndex].sectorsPerCluster;
  const uint16_t c = static_cast<uint16_t>((firstSector - g_format.firstDataSector) / perCluster);
  const uint16_t n = static_cast<uint16_t>((perCluster + sectorCount - 1) / perCluster);
  // Data clusters are numbered from 2. For sectors 189 to 197 with data from 12 and 2 sectors per
  // cluster, c is 88 and n is 5, so clusters 90 to 94 are marked.
  for (uint16_t cluster = c + 2; cluster <= c + n + 1; ++cluster) {
    SetFatEntry(g_format.fat, cluster, kBadClusterEntry);
  }
  return 0;
}

void SetFatEntry(uint8_t* fat, uint16_t n, uint16_t value) {
  // Entries of 12 bits are packed two to three bytes. Entry 2 starts at byte 3 and fills the low
  // 12 bits of the word; entry 3 starts at byte 4 and fills the high 12. The remaining 4 bits
  // belong to a neighbour and are kept.
  uint8_t* word = fat + n + n / 2;
  uint16_t old = static_cast<uint16_t>(word[0] | word[1] << 8);
  uint16_t next = (n & 1) ? static_cast<uint16_t>((old & 0x000F) | value << 4)
                          : static_cast<uint16_t>((old & 0xF000) | (value & 0x0FFF));
  word[0] = static_cast<uint8_t>(next);
  word[1] = static_cast<uint8_t>(next >> 8);
}

// The handler stays set for later formats and is called without a check, so it must not be null.
void SetProgressHandler(ProgressHandler handler) {
  g_progress = handler;
}

void Progress(uint16_t percent) {
  char digits[4];
  FormatText(digits, "%3d", percent);
  // Copies the three digits without their terminator, so the text behind them in the line
  // survives; 7 becomes two blanks and a 7.
  for (int i = 0; i < 3; ++i) g_format.progress[i] = digits[i];
  SetAttr(kLabelRole);
  GotoXY(kProgressColumn, kProgressRow);
  PutText(g_format.progress);
}

}  // namespace korvane
