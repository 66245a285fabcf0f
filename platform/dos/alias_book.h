#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/dos_names.h"

namespace platform {

// The aliases that this machine has shown, for its whole life: the alias
// each host file was shown under, so that it keeps it when other names come
// and go, and the host name that each alias last stood for, so that a file
// created under an alias anywhere gets the host name back.
//
// The programs of one session share one book: a memory file that each
// program appends its new records to before it starts another program and
// when it ends, and reads the records of the programs it started from when
// they have ended (only one program of a session runs at a time). Records are kept in the file as
// written, little-endian: alias (11 bytes, entry form), directory length and host name length (16
// bits each), then the host directory and the host name.
class AliasBook {
 public:
  // A new book; with `shared`, in a memory file that child programs can be
  // given (the book stays in this process's memory when that fails).
  static std::shared_ptr<AliasBook> Create(bool shared);
  // The book in the memory file `descriptor` of a parent program (left
  // open as it is); a new shared book when the descriptor is not one.
  static std::shared_ptr<AliasBook> Join(int descriptor);
  ~AliasBook();
  AliasBook(const AliasBook&) = delete;
  AliasBook& operator=(const AliasBook&) = delete;

  // The memory file, for a child program (-1: none).
  int descriptor() const { return descriptor_; }

  // The alias that `host_name` of the host directory `directory` was shown
  // under; empty when it never was.
  std::optional<FcbName> AliasOf(const std::string& directory, std::string_view host_name);
  // Whether any name of `directory` was shown under an alias.
  bool HasAliasesIn(const std::string& directory);
  // The host name that `alias` was last shown for; empty when never.
  std::optional<std::string> HostNameOf(const FcbName& alias);

  // Records that `host_name` of `directory` is shown as `alias` (also when
  // it was before: the alias stands for this host name from now on). The
  // record reaches the memory file at the latest at Flush.
  void Note(const std::string& directory, std::string_view host_name, const FcbName& alias);
  // Writes the records noted since the last flush, for a program about to
  // be started (and at the end of this one).
  void Flush();
  // Another program of the session ran and may have written records: they
  // are read when the book is next asked.
  void MarkStale() { stale_ = true; }

 private:
  explicit AliasBook(int descriptor) : descriptor_(descriptor) {}
  // Reads what other programs of the session wrote, when they may have.
  void CatchUp();
  void Take(const FcbName& alias, std::string directory, std::string host_name);

  struct FcbNameHash {
    size_t operator()(const FcbName& n) const {
      return std::hash<std::string_view>()(std::string_view(n.data(), n.size()));
    }
  };

  int descriptor_ = -1;
  uint64_t read_ = 0;             // bytes of the file taken in (and written)
  std::vector<uint8_t> pending_;  // records not yet written
  bool stale_ = false;
  std::unordered_map<std::string, std::unordered_map<std::string, FcbName>> by_directory_;
  std::unordered_map<FcbName, std::string, FcbNameHash> host_names_;
};

}  // namespace platform
