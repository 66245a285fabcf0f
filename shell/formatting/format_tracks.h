#pragma once

#include <cstdint>

namespace korvane {

// One entry of the media table: a diskette format as Format lays it down.
// The index of an entry (1-4) is the AT CMOS code of the drive type; the
// low byte of `firstFatEntry` is the media descriptor byte.
struct MediaEntry {
  uint16_t totalSectors;
  uint16_t firstFatEntry;
  uint16_t sectorsPerFat;
  uint16_t rootDirSectors;
  uint16_t sectorsPerCluster;
  uint16_t sectorsPerTrack;
  uint16_t lastCylinder;
  uint16_t lastHead;
};

// The media table; entry 0 is unused so that the CMOS code indexes it.
extern const MediaEntry kMediaTable[5];

// The state of one format. Invariant while a format runs: `fat` holds
// sectorsPerFat x 512 bytes from the memory manager, `progress` the
// progress line "nnn% Complete ".
struct FormatState {
  uint8_t drive;  // 0 = A, 1 = B
  uint16_t mediaIndex;
  uint16_t sectorsPerTrack;
  uint16_t lastCylinder;
  uint16_t lastHead;
  uint16_t totalSectors;
  uint16_t firstDataSector;
  uint8_t* fat;
  uint8_t* addressFields;
  char progress[15];
};
FormatState& TheFormatState();

// Sets the format state's layout to entry `index` of the media table.
void ChooseMedia(uint16_t index);

// What the drive is: 0x80 when the BIOS reported its geometry (kept in the
// format state), 1-4 the media index from the machine type or the CMOS, 0 or
// 0xFF no diskette drive that can be formatted.
[[nodiscard]] uint8_t DriveType(uint8_t drive);

// The results of FormatAllTracks.
enum FormatResult : int {
  kFormatDone = 0,
  kFormatCancelled = -1,
  kFormatDefective = -2,
  kFormatIncomplete = -3,
  kFormatWriteProtected = -4,
};

// Lays down and verifies every track of the diskette in `drive`, marking the
// clusters of tracks that fail five times as bad in the FAT buffer; Esc or
// the right button between tracks cancels.
[[nodiscard]] int FormatAllTracks(uint8_t drive);

// Writes one logical sector from `buffer` (in PC memory); 0 or the BIOS
// status.
[[nodiscard]] uint8_t WriteSector(uint8_t drive, uint16_t sector, const uint8_t* buffer);

// A track that cannot be formatted, from its first logical sector: 1 when it
// lies in the system area, else 0 after its clusters are marked bad.
[[nodiscard]] int BadTrack(uint16_t firstSector, uint16_t sectorCount);

// Sets FAT entry `n` of the FAT buffer.
void SetFatEntry(uint8_t* fat, uint16_t n, uint16_t value);

// Rewrites the percentage of the progress line and shows the line.
void Progress(uint16_t percent);

// What FormatAllTracks calls after each cylinder; Progress unless a program
// that shows its progress elsewhere (the FORMAT command) sets its own.
using ProgressHandler = void (*)(uint16_t percent);
void SetProgressHandler(ProgressHandler handler);

}  // namespace korvane
