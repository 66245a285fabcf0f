#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dos/alias_book.h"
#include "platform/dos/dos.h"
#include "platform/dos/drive.h"
#include "platform/dos/kernel_data.h"

namespace platform {

class Machine;

// The class, suggested action and locus that function 59h gives with a code.
ExtendedError ExtendedErrorFor(uint16_t code);

// The files-and-drives part of the Dos object's state: the drives of the
// drive map, this program's handle table, the searches under way, the
// transfer area and the interrupt handlers registered by this program.
//
// Invariants: drives[i] is null for a letter that does not exist; handles
// 0-4 are the standard devices and never hold a file; a search directory id
// (index + 1 into `searches`) always names the same drive and path.
class DosFiles {
 public:
  static constexpr size_t kHandles = 20;
  static constexpr size_t kFirstFileHandle = 5;

  DosFiles(Machine& machine, ExtendedError& last_error);

  // A DOS path resolved to a drive and the names below its root.
  struct Resolved {
    uint8_t drive = 0;
    DosPath path;
  };
  // Resolves `text` ("X:\A\B", "B\C", "..\D"). `.` and `..` are taken as
  // DOS takes them, `..` at a root staying there. Wildcards are refused.
  DosResult<Resolved> Resolve(std::string_view text);
  // The drive whose host directory holds the host path most closely, or -1.
  int DriveHolding(const std::string& host) const;
  // The drive and path of a host path, taken as written and then with its
  // links resolved; empty when no drive holds it or a name has no DOS name.
  std::optional<std::pair<uint8_t, DosPath>> LocateHost(const std::string& host);
  // The current directory of `drive` as a path.
  DosPath CurrentPath(uint8_t drive);
  // Puts a host directory on the next free letter after the highest drive
  // (C: at least), else on the first free one from C:.
  void AddHostDrive(const std::string& host_root, const std::string& mount_table);

  // Records a failure for function 59h and returns its code.
  uint16_t Fail(uint16_t code);
  // Runs a drive operation, sending device failures through interrupt 24h
  // as DOS does (retry repeats it); other failures are recorded as they are.
  template <typename Operation>
  auto OnDrive(uint8_t drive, bool writing, Operation operation) -> decltype(operation());

  // Interrupt handlers of this program, by the far address handed out.
  struct Registered {
    FarPtr address;
    CriticalErrorHandler critical = nullptr;
    CtrlCHandler ctrl_c = nullptr;
    BreakHandler ctrl_break = nullptr;
  };
  FarPtr Register(const Registered& handler);
  const Registered* HandlerAt(FarPtr address) const;
  CriticalAction CriticalError(const CriticalErrorInfo& info);

  // A directory that find first searched, with the listing its searches go on in.
  struct SearchDirectory {
    uint8_t drive;
    DosPath path;
    std::shared_ptr<const DirectoryListing> snapshot;
    uint64_t used = 0;
  };
  uint32_t SearchId(uint8_t drive, const DosPath& path);
  // The snapshot searches of `id` go on in (listed again when it was dropped).
  DosResult<std::shared_ptr<const DirectoryListing>> SearchListing(uint32_t id, bool fresh);

  Machine& machine;
  ExtendedError& last_error;
  KernelData kernel;
  // Shared by the host drives: an alias shown on one is a host name on all.
  std::shared_ptr<AliasBook> aliases;
  std::array<std::unique_ptr<Drive>, 26> drives;
  std::array<std::unique_ptr<OpenFile>, kHandles> handles;
  std::array<uint8_t, kHandles> handle_drives{};  // the drive of each open file
  uint8_t* transfer_area = nullptr;
  std::array<uint8_t, 128> own_transfer_area{};
  std::vector<Registered> handlers;
  // While a program runs on the PC's processor: where device failures go
  // that no handler of this process takes (its INT 24h, or the PC's prompt).
  std::function<CriticalAction(const CriticalErrorInfo&)> program_critical_error;
  std::vector<SearchDirectory> searches;
  std::unordered_map<std::string, uint32_t> search_ids;
  std::vector<uint32_t> held;  // ids whose snapshot is kept, at most kHeldSnapshots
  uint64_t search_clock = 0;
  static constexpr size_t kHeldSnapshots = 128;
};

template <typename Operation>
auto DosFiles::OnDrive(uint8_t drive, bool writing, Operation operation) -> decltype(operation()) {
  for (;;) {
    auto result = operation();
    if (!IsCriticalError(result.error)) {
      if (!result.ok()) Fail(result.error);
      return result;
    }
    Fail(result.error);
    CriticalErrorInfo info{static_cast<uint8_t>(result.error - kErrorWriteProtect), drive, writing};
    if (CriticalError(info) != CriticalAction::kRetry) return result;
  }
}

}  // namespace platform
