#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::dos_commands {

// One diskette of a backup: BACKUP.nnn holds the backed-up bytes one file
// part after another, and CONTROL.nnn says what they are:
//
//   "BACKUP  " (8 bytes), the diskette number (byte, from 1), the last
//   diskette flag (byte, FFh on the last), the date of the backup (word,
//   FAT form), the number of parts (word); then for each part: its path
//   from the root ("\DIR\NAME.EXT", a length byte and the characters),
//   attributes (byte), time and date (words), the file's size, the part's
//   place in the file, its length and its place in BACKUP.nnn (dwords), and
//   a flag byte (1 when the part ends the file).
//
// Words and dwords are little-endian; nnn is the diskette number.
struct BackupPart {
  std::string path;
  uint8_t attributes = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t file_size = 0;
  uint32_t file_offset = 0;
  uint32_t length = 0;
  uint32_t data_offset = 0;
  bool last_part = false;
};

struct BackupControl {
  uint8_t disk_number = 1;
  bool last_disk = false;
  uint16_t backup_date = 0;
  std::vector<BackupPart> parts;
};

std::vector<uint8_t> EncodeControl(const BackupControl& control);
// Empty when the bytes are no control file.
std::optional<BackupControl> DecodeControl(const std::vector<uint8_t>& bytes);

// "CONTROL.001" and "BACKUP.001".
std::string ControlName(uint8_t disk_number);
std::string DataName(uint8_t disk_number);

// The bytes a control file takes for these parts, to keep room for it.
uint32_t ControlBytes(const BackupControl& control);

}  // namespace korvane::dos_commands
