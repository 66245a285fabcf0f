/*
 * Turns the control record of one diskette into bytes and back, and gives the names and the size
 * that go with it. EncodeControl appends the fields through Put and DecodeControl takes them in
 * the same order through Reader, so a change to one needs the same change in the other and in the
 * size constants.
 */
#include "doscommands/backup_set.h"

#include <cstdio>
#include <cstring>

namespace korvane::dos_commands {
namespace {

constexpr char kSignature[] = "BACKUP  ";
constexpr size_t kHeaderBytes = 14;
// Path length, attributes, time, date, four dwords and the flag make 23 bytes; the characters of
// the path come on top.
constexpr size_t kPartBytes = 1 + 1 + 2 + 2 + 4 * 4 + 1;

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Reads little-endian numbers off the front of the bytes; `ok` goes false
// at the end.
struct Reader {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  bool ok = true;
  uint32_t Take(int count) {
    // A failed take leaves `at` in place and nothing sets `ok` back to true, so a caller can read
    // several fields and test `ok` once after them.
    if (at + count > bytes.size()) {
      ok = false;
      return 0;
    }
    uint32_t value = 0;
    // Starts at the highest byte: 34h 12h gives 12h first, then 1234h.
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
    at += count;
    return value;
  }
};

}  // namespace

std::vector<uint8_t> EncodeControl(const BackupControl& control) {
  std::vector<uint8_t> out(kSignature, kSignature + 8);
  Put(out, control.disk_number, 1);
  Put(out, control.last_disk ? 0xFF : 0, 1);
  Put(out, control.backup_date, 2);
  Put(out, static_cast<uint32_t>(control.parts.size()), 2);
  for (const BackupPart& part : control.parts) {
    // The length is stored in one byte, so the path is cut at 255 characters to keep that byte and
    // the characters in step.
    const size_t length = std::min<size_t>(part.path.size(), 255);
    Put(out, static_cast<uint32_t>(length), 1);
    out.insert(out.end(), part.path.begin(), part.path.begin() + static_cast<long>(length));
    Put(out, part.attributes, 1);
    Put(out, part.time, 2);
    Put(out, part.date, 2);
    Put(out, part.file_size, 4);
    Put(out, part.file_offset, 4);
    Put(out, part.length, 4);
    Put(out, part.data_offset, 4);
    Put(out, part.last_part ? 1 : 0, 1);
  }
  return out;
}

std::optional<BackupControl> DecodeControl(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kSignature, 8) != 0) {
    return std::nullopt;
  }
  Reader in{bytes, 8};
  BackupControl control;
  control.disk_number = static_cast<uint8_t>(in.Take(1));
  control.last_disk = in.Take(1) == 0xFF;
  control.backup_date = static_cast<uint16_t>(in.Take(2));
  const uint32_t count = in.Take(2);
  // A count that promises more parts than the bytes hold ends the loop at the first failed take,
  // and the test of `ok` below then drops the whole result.
  for (uint32_t i = 0; i < count && in.ok; ++i) {
    BackupPart part;
    const uint32_t length = in.Take(1);
    if (in.at + length > bytes.size()) return std::nullopt;
    part.path.assign(bytes.begin() + static_cast<long>(in.at),
                     bytes.begin() + static_cast<long>(in.at + length));
    in.at += length;
    part.attributes = static_cast<uint8_t>(in.Take(1));
    part.time = static_cast<uint16_t>(in.Take(2));
    part.date = static_cast<uint16_t>(in.Take(2));
    part.file_size = in.Take(4);
    part.file_offset = in.Take(4);
    part.length = in.Take(4);
    part.data_offset = in.Take(4);
    part.last_part = in.Take(1) == 1;
    control.parts.push_back(std::move(part));
  }
  if (!in.ok) return std::nullopt;
  return control;
}

std::string ControlName(uint8_t disk_number) {
  char name[16];
  std::snprintf(name, sizeof name, "CONTROL.%03u", disk_number);
  return name;
}

std::string DataName(uint8_t disk_number) {
  char name[16];
  std::snprintf(name, sizeof name, "BACKUP.%03u", disk_number);
  return name;
}

uint32_t ControlBytes(const BackupControl& control) {
  uint32_t bytes = kHeaderBytes;
  // One part with a path of six characters gives 14 + 23 + 6 = 43 bytes.
  for (const BackupPart& part : control.parts) {
    bytes += static_cast<uint32_t>(kPartBytes + part.path.size());
  }
  return bytes;
}

}  // namespace korvane::dos_commands
