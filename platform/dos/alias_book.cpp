/*
 * Keeps two maps in step, from a directory and host name to an alias and from an alias back to its
 * latest host name, and mirrors new pairs into a memory file. A lookup first runs CatchUp, which
 * after MarkStale reads the records past read_. Note updates the maps at once and queues a record
 * in pending_, which Flush writes at read_. That offset is both the read and the append position,
 * so noted records must be flushed before another program writes to the file.
 */
#include "platform/dos/alias_book.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace platform {
namespace {

// The fixed part of a record is 15 bytes; the two texts follow it without terminators.
constexpr size_t kHeader = 11 + 2 + 2;
// Records are written in batches of about this many bytes.
constexpr size_t kFlushAt = 64 * 1024;

// Low byte first, so 0x0123 is stored as 23 01. Bits above 16 are lost, which is why Note refuses
// longer texts.
void Put16(uint8_t* p, size_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

size_t Get16(const uint8_t* p) {
  return static_cast<size_t>(p[0] | p[1] << 8);
}

}  // namespace

std::shared_ptr<AliasBook> AliasBook::Create(bool shared) {
  // Close-on-exec: host commands never see it; a hand-off child is given it
  // by number.
  int descriptor = shared ? memfd_create("korvane-aliases", MFD_CLOEXEC) : -1;
  // A descriptor of -1, which memfd_create also returns on failure, gives a book that works from
  // memory alone.
  return std::shared_ptr<AliasBook>(new AliasBook(descriptor));
}

std::shared_ptr<AliasBook> AliasBook::Join(int descriptor) {
  struct stat st {};
  if (descriptor < 0 || fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode)) return Create(true);
  // Host commands never see it; a descriptor of its own, as the number
  // handed down stays the parent's.
  fcntl(descriptor, F_SETFD, FD_CLOEXEC);
  int own = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return Create(true);
  std::shared_ptr<AliasBook> book(new AliasBook(own));
  // With read_ at 0, the first lookup takes in the whole file.
  book->MarkStale();
  return book;
}

AliasBook::~AliasBook() {
  if (descriptor_ < 0) return;
  // Flush needs the descriptor open, so it comes before close.
  Flush();
  close(descriptor_);
}

std::optional<FcbName> AliasBook::AliasOf(const std::string& directory,
                                          std::string_view host_name) {
  CatchUp();
  auto in = by_directory_.find(directory);
  if (in == by_directory_.end()) return std::nullopt;
  auto it = in->second.find(std::string(host_name));
  if (it == in->second.end()) return std::nullopt;
  return it->second;
}

bool AliasBook::HasAliasesIn(const std::string& directory) {
  CatchUp();
  return by_directory_.contains(directory);
}

std::optional<std::string> AliasBook::HostNameOf(const FcbName& alias) {
  CatchUp();
  auto it = host_names_.find(alias);
  if (it == host_names_.end()) return std::nullopt;
  return it->second;
}

void AliasBook::Note(const std::string& directory, std::string_view host_name,
                     const FcbName& alias) {
  // Catching up first keeps older records in the file from overriding this newer pair later.
  CatchUp();
  auto known = host_names_.find(alias);
  // Both directions must match: when the alias has since stood for another host name, the pair is
  // recorded again to become the latest.
  if (known != host_names_.end() && known->second == host_name &&
      AliasOf(directory, host_name) == alias) {
    return;
  }
  if (directory.size() > 0xFFFF || host_name.size() > 0xFFFF) return;
  if (descriptor_ >= 0) {
    const size_t at = pending_.size();
    pending_.resize(at + kHeader + directory.size() + host_name.size());
    uint8_t* record = pending_.data() + at;
    std::memcpy(record, alias.data(), alias.size());
    Put16(record + 11, directory.size());
    Put16(record + 13, host_name.size());
    std::memcpy(record + kHeader, directory.data(), directory.size());
    std::memcpy(record + kHeader + directory.size(), host_name.data(), host_name.size());
    if (pending_.size() >= kFlushAt) Flush();
  }
  Take(alias, directory, std::string(host_name));
}

void AliasBook::Flush() {
  if (pending_.empty()) return;
  // Only whole records count for the other programs; this one keeps the
  // aliases in memory whatever the file took.
  ssize_t written =
      pwrite(descriptor_, pending_.data(), pending_.size(), static_cast<off_t>(read_));
  // A failed or short write leaves read_ where it was, so the next batch goes to the same place.
  if (written == static_cast<ssize_t>(pending_.size())) {
    read_ += pending_.size();
  } else if (written > 0) {
    // Readers stop at a partial record at the end; cut it, so that the
    // next records are not followed by its rest.
    [[maybe_unused]] int cut = ftruncate(descriptor_, static_cast<off_t>(read_));
  }
  pending_.clear();
}

void AliasBook::CatchUp() {
  if (!stale_) return;
  stale_ = false;
  struct stat st {};
  if (descriptor_ < 0 || fstat(descriptor_, &st) != 0) return;
  const auto size = static_cast<uint64_t>(st.st_size);
  if (size <= read_) return;
  std::vector<uint8_t> bytes(size - read_);
  ssize_t got = pread(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(read_));
  if (got <= 0) return;
  size_t at = 0;
  // With 40 bytes read and a first record of 15 + 8 + 5 = 28, the 12 left are less than a header,
  // so read_ moves by 28.
  while (at + kHeader <= static_cast<size_t>(got)) {
    const uint8_t* record = bytes.data() + at;
    const size_t directory_length = Get16(record + 11);
    const size_t name_length = Get16(record + 13);
    const size_t length = kHeader + directory_length + name_length;
    if (at + length > static_cast<size_t>(got)) break;
    FcbName alias;
    std::memcpy(alias.data(), record, alias.size());
    const char* text = reinterpret_cast<const char*>(record + kHeader);
    Take(alias, std::string(text, directory_length),
         std::string(text + directory_length, name_length));
    at += length;
  }
  read_ += at;
}

// The later record wins, so file order matters. The copy into host_names_ is made before host_name
// is moved away.
void AliasBook::Take(const FcbName& alias, std::string directory, std::string host_name) {
  host_names_[alias] = host_name;
  by_directory_[std::move(directory)][std::move(host_name)] = alias;
}

}  // namespace platform
