#include "platform/dos/host_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/dos/host_errors.h"

namespace platform {
namespace {

constexpr size_t kAbsent = static_cast<size_t>(-1);
// A directory changed less than this long before it was listed may change
// again without its modification time moving (the host's coarse clock).
constexpr int64_t kRacyNanoseconds = 50'000'000;
// Listings are kept for many directories, so that a walk of a whole tree
// reads each directory once; only the most recent few keep their directory
// open (the host's limit on open descriptors).
constexpr size_t kCachedDirectories = 4096;
// A directory larger than this (by the host's measure of its size), on a
// file system of this machine, is not read to look up one name: each host
// name that can be that name is looked up on the host instead. One such
// lookup takes about as long as reading kBytesPerLookup bytes of directory
// (less when the host has looked the name up before, more when it has not);
// past a read's worth of them the directory is read and kept.
constexpr off_t kLargeDirectoryBytes = 64 * 1024;
constexpr off_t kBytesPerLookup = 128;
constexpr size_t kOpenDirectories = 64;

struct FcbNameHash {
  size_t operator()(const FcbName& n) const {
    return std::hash<std::string_view>()(std::string_view(n.data(), n.size()));
  }
};

std::string Join(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool InGroup(gid_t gid) {
  static const std::vector<gid_t> groups = [] {
    std::vector<gid_t> list(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
    int n = getgroups(static_cast<int>(list.size()), list.data());
    list.resize(static_cast<size_t>(std::max(n, 0)));
    list.push_back(getegid());
    return list;
  }();
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// Whether this user may write the file, judged from its mode as the host
// would; the superuser, who may write anything, meets read-only files as
// those without any write bit.
bool Writable(const struct stat& st) {
  static const uid_t euid = geteuid();
  if (euid == 0) return (st.st_mode & 0222) != 0;
  if (st.st_uid == euid) return (st.st_mode & S_IWUSR) != 0;
  if (InGroup(st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

bool HasExtension(std::string_view host_name) {
  size_t start = host_name.find_first_not_of('.');
  return start != std::string_view::npos && host_name.find('.', start) != std::string_view::npos;
}

int64_t Nanoseconds(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

timespec Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

EntryDetails DetailsOf(const struct stat& st, uint8_t listed_attributes, bool read_only_fs) {
  EntryDetails d;
  d.stamp = FileStampFromUnix(st.st_mtim.tv_sec);
  if (S_ISDIR(st.st_mode)) {
    d.attributes = kAttributeDirectory;
    return d;
  }
  d.attributes = static_cast<uint8_t>(listed_attributes | kAttributeArchive);
  if (read_only_fs || !Writable(st)) d.attributes |= kAttributeReadOnly;
  d.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
  return d;
}

// Whether `fs` is a file system of another machine, where each name looked
// up may be a round trip while a directory is read in a few.
bool OverTheNetwork(const struct statfs& fs) {
  switch (static_cast<uint32_t>(fs.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case FUSE_SUPER_MAGIC:
    case V9FS_MAGIC:
    case CEPH_SUPER_MAGIC:
    case AFS_SUPER_MAGIC:
    case AFS_FS_MAGIC:
    case CODA_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// A handle opened the other way round is "access denied" to DOS.
uint16_t HandleError(int error) {
  return error == EBADF ? uint16_t{kErrorAccessDenied} : DosErrorFromErrno(error);
}

// An open host file.
class HostFile : public OpenFile {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
  ~HostFile() override { close(fd_); }

  DosResult<uint16_t> Read(void* buffer, uint16_t count) override {
    size_t done = 0;
    while (done < count) {
      ssize_t n = read(fd_, static_cast<char*>(buffer) + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return DosResult<uint16_t>::Fail(HandleError(errno));
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return {static_cast<uint16_t>(done)};
  }

  DosResult<uint16_t> Write(const void* buffer, uint16_t count) override {
    if (count == 0) {
      off_t here = lseek(fd_, 0, SEEK_CUR);
      if (here < 0 || ftruncate(fd_, here) != 0) {
        return DosResult<uint16_t>::Fail(DosErrorFromErrno(errno));
      }
      return {0};
    }
    size_t done = 0;
    while (done < count) {
      ssize_t n = write(fd_, static_cast<const char*>(buffer) + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;
      if (n < 0) return DosResult<uint16_t>::Fail(HandleError(errno));
      done += static_cast<size_t>(n);
    }
    return {static_cast<uint16_t>(done)};
  }

  DosResult<uint32_t> Seek(int32_t offset, uint8_t origin) override {
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin > 2) return DosResult<uint32_t>::Fail(kErrorInvalidFunction);
    off_t at = lseek(fd_, offset, kWhence[origin]);
    if (at < 0) {
      return DosResult<uint32_t>::Fail(errno == EINVAL ? uint16_t{kErrorInvalidFunction}
                                                       : DosErrorFromErrno(errno));
    }
    return {static_cast<uint32_t>(at)};
  }

  DosResult<FileStamp> GetTime() override {
    struct stat st {};
    if (fstat(fd_, &st) != 0) return DosResult<FileStamp>::Fail(DosErrorFromErrno(errno));
    return {FileStampFromUnix(st.st_mtim.tv_sec)};
  }

  DosStatus SetTime(FileStamp stamp) override {
    timespec times[2] = {{0, UTIME_OMIT}, {UnixFromFileStamp(stamp), 0}};
    if (futimens(fd_, times) != 0) return {DosErrorFromErrno(errno)};
    return {};
  }

 private:
  int fd_;
};

// Copies a regular file to a new `to` with its permission bits and
// modification time; on failure nothing is left at `to`.
uint16_t CopyFile(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return DosErrorFromErrno(errno);
  struct stat st {};
  fstat(in, &st);
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    int error = errno;
    close(in);
    return DosErrorFromErrno(error);
  }
  char buffer[65536];
  int error = 0;
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) error = errno;
      break;
    }
    for (ssize_t done = 0; done < n && error == 0;) {
      ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno != EINTR) error = errno;
      if (w > 0) done += w;
    }
    if (error != 0) break;
  }
  timespec times[2] = {st.st_atim, st.st_mtim};
  futimens(out, times);
  if (close(out) != 0 && error == 0) error = errno;
  close(in);
  if (error != 0) {
    unlink(to.c_str());
    return DosErrorFromErrno(error);
  }
  return kErrorNone;
}

// The permission bits a file created through DOS asks for (the umask takes
// its share): programs that DOS loads by their name (.EXE, .COM, and the
// .OVL images that a loader starts with load and execute) may be run, as on
// DOS, so a program copied by a DOS program runs on the host too.
mode_t CreationMode(const FcbName& name) {
  const std::string_view extension(name.data() + 8, 3);
  const bool program = extension == "EXE" || extension == "COM" || extension == "OVL";
  return program ? 0777 : 0666;
}

}  // namespace

// One host directory: its entries as the directory read gives them, and
// their DOS names, worked out only as far as callers need them.
//
// Invariants: `entries` is the read's order, then what this drive made
// since; an entry is never taken out (one that goes is marked gone). An entry
// is stat-ed at most once (symbolic links, entries of unknown type and files
// without an extension, which may be programs), and what that said stays, so
// that every answer comes from one snapshot. The full view (names_, by_name,
// view_entry, entry_view) is built from those same answers and the book's
// shown aliases, which go before every other name, so a DOS name found by
// the quick lookups is exactly the one the full view gives the entry. A
// listing handed to searches is never changed: the drive changes a copy.
// `opened` refers to the directory listed while the listing is open; a
// closed listing reaches its entries through the directory's host path.
class HostListing : public DirectoryListing {
 public:
  ~HostListing() override { Close(); }

  void Close() {
    if (opened.dir != nullptr) {
      closedir(opened.dir);
    } else if (opened.fd >= 0) {
      close(opened.fd);
    }
    opened.dir = nullptr;
    opened.fd = -1;
  }

  // Opens a closed listing again on `fd` (taken over), the directory
  // listed as the host path reaches it now.
  void Reopen(int fd) {
    Close();
    opened.fd = fd;
  }

  bool open() const { return opened.fd >= 0; }

  std::optional<EntryDetails> Details(size_t index) const override {
    return DetailsOfEntry(view_entry[index]);
  }

  std::optional<EntryDetails> OwnDetails() const override {
    return EntryDetails{kAttributeDirectory, 0, FileStampFromUnix(modified.tv_sec)};
  }

  // An alias that a program was given stays with its file from now on.
  void Shown(size_t index) const override {
    const size_t entry = view_entry[index];
    if (IsAlias(entry, names_[index].name)) {
      book->Note(directory, entries[entry].host, names_[index].name);
    }
  }

  // The entry's details now; empty when it has gone since the read.
  std::optional<EntryDetails> DetailsOfEntry(size_t entry) const {
    struct stat st {};
    if (!StatEntry(entry, st)) return std::nullopt;
    return DetailsOf(st, Attributes(entry), read_only_fs);
  }

  const std::string& HostName(size_t entry) const { return entries[entry].host; }

  // The attribute bits of a listed entry that searches filter on.
  uint8_t Attributes(size_t entry) const {
    const Entry& e = entries[entry];
    if (e.type == DT_DIR) return kAttributeDirectory;
    return e.host[0] == '.' ? uint8_t{kAttributeHidden} : uint8_t{0};
  }

  // The entry that has the DOS name `name`, or kAbsent. A name that is some
  // entry's own 8.3 name, or a program's with ".EXE", is settled among the
  // few host names that spell it; a name with a '~', which may be an alias,
  // needs the whole directory. An alias found stands for its host name from
  // now on (what a copy reads is what it creates).
  size_t Find(const FcbName& name) {
    if (std::memchr(name.data(), '~', name.size()) == nullptr) return FindDirect(name);
    Complete();
    BuildByName();
    auto it = by_name.find(name);
    if (it == by_name.end()) return kAbsent;
    size_t entry = view_entry[it->second];
    if (IsAlias(entry, name)) book->Note(directory, entries[entry].host, name);
    return entry;
  }

  // The DOS name of the entry called `host_name`; empty when there is none
  // (no such entry, or one DOS does not show).
  std::optional<FcbName> DosNameOf(std::string_view host_name) {
    size_t entry = EntryNamed(host_name);
    if (entry == kAbsent || !Listed(entry)) return std::nullopt;
    if (std::optional<FcbName> own = OwnName(entry);
        own && std::memchr(own->data(), '~', own->size()) == nullptr && !ShownAlias(entry) &&
        FindDirect(*own) == entry) {
      return own;
    }
    Complete();
    if (entry_view[entry] == kAbsent) return std::nullopt;
    return names_[entry_view[entry]].name;
  }

  // The entry that the host calls `host_name` (shown or not), or kAbsent.
  size_t EntryNamed(std::string_view host_name) {
    if (by_host.empty() && !entries.empty()) {
      by_host.reserve(entries.size());
      for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].gone) by_host.emplace(entries[i].host, i);
      }
    }
    auto it = by_host.find(std::string(host_name));
    return it == by_host.end() ? kAbsent : it->second;
  }

  // Builds the full view that searches walk: every entry DOS shows, with
  // aliases, in the read's order. The book learns an alias when a search
  // gives it to a program (Shown) or a program uses it (Find).
  void Complete() {
    if (complete) return;
    complete = true;
    std::vector<HostNameInput> inputs;
    std::vector<size_t> listed;
    inputs.reserve(entries.size());
    listed.reserve(entries.size());
    const bool shown_before = book->HasAliasesIn(directory);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (!Listed(i)) continue;
      inputs.push_back(
          {entries[i].host, entries[i].program, shown_before ? ShownAlias(i) : std::nullopt});
      listed.push_back(i);
    }
    std::vector<std::string> dos_names = MapDirectoryNames(inputs);
    names_.reserve(listed.size());
    view_entry.reserve(listed.size());
    entry_view.assign(entries.size(), kAbsent);
    for (size_t k = 0; k < listed.size(); ++k) {
      if (dos_names[k].empty()) continue;
      entry_view[listed[k]] = names_.size();
      names_.push_back({ToFcbName(dos_names[k]), Attributes(listed[k])});
      view_entry.push_back(listed[k]);
    }
  }

  // A new entry that this drive made (or moved here): the listing takes it
  // in with the DOS name that a new read would give it, as the book keeps
  // every shown alias where it is.
  void Add(const std::string& host_name, bool is_directory, bool program) {
    const size_t entry = entries.size();
    const auto type = static_cast<unsigned char>(is_directory ? DT_DIR : DT_REG);
    entries.push_back({host_name, type, true, program && !is_directory, false});
    if (!by_host.empty()) by_host[host_name] = entry;
    if (spelled_index_built) {
      next_spelled.push_back(kAbsent);
      if (IsValidShortName(host_name)) {
        auto [it, inserted] = by_spelling.try_emplace(Upper(host_name), entry);
        if (!inserted) {
          next_spelled[entry] = it->second;
          it->second = entry;
        }
      }
    }
    if (!complete) return;
    entry_view.push_back(kAbsent);
    BuildByName();
    std::optional<FcbName> name = ShownAlias(entry);
    if (name && by_name.contains(*name)) name.reset();
    if (!name) {
      if (std::optional<FcbName> own = OwnName(entry); own && !by_name.contains(*own)) name = own;
    }
    const bool aliased = !name;
    for (int attempt = 0; !name && attempt < kAliasAttempts; ++attempt) {
      FcbName alias = ToFcbName(AliasCandidate(host_name, BareProgram(entry), attempt));
      if (!by_name.contains(alias)) name = alias;
    }
    if (!name) return;
    if (aliased) book->Note(directory, host_name, *name);
    entry_view[entry] = names_.size();
    by_name.emplace(*name, names_.size());
    names_.push_back({*name, Attributes(entry)});
    view_entry.push_back(entry);
  }

  // An entry that this drive removed (or moved away).
  void Remove(size_t entry) {
    Entry& e = entries[entry];
    e.gone = true;
    e.type = DT_UNKNOWN;
    e.settled = true;
    if (auto it = by_host.find(e.host); it != by_host.end() && it->second == entry) {
      by_host.erase(it);
    }
    if (!complete || entry_view[entry] == kAbsent) return;
    // The last name takes the place of the one that goes: a listing's
    // order is the drive's own.
    const size_t k = entry_view[entry];
    if (!by_name.empty()) by_name.erase(names_[k].name);
    entry_view[entry] = kAbsent;
    const size_t last = names_.size() - 1;
    if (k != last) {
      names_[k] = names_[last];
      view_entry[k] = view_entry[last];
      entry_view[view_entry[k]] = k;
      if (!by_name.empty()) by_name[names_[k].name] = k;
    }
    names_.pop_back();
    view_entry.pop_back();
  }

  // Takes in that this drive changed the directory: its modification time
  // now, trusted until the coarse clock's step has passed (a change of
  // another program in the same step would not move it), then read again
  // once. False when the directory is no longer the one listed.
  bool Changed() {
    struct stat st {};
    if (stat(directory.c_str(), &st) != 0 || st.st_ino != inode) return false;
    modified = st.st_mtim;
    racy = false;
    patched = true;
    return true;
  }

  // Whether a search still goes on in this listing as it was handed out.
  bool Handed() const { return !handed.expired(); }

  // A copy to change while searches keep the original: closed (it opens
  // again when next used), and not handed out.
  std::shared_ptr<HostListing> Copy() const {
    auto copy = std::make_shared<HostListing>(*this);
    copy->handed.reset();
    return copy;
  }

  // Reads the directory `host_directory` of the drive at `root`, open at
  // `fd` (taken over), on a file system mounted read-only or not: names and
  // types only.
  static std::shared_ptr<HostListing> Read(int fd, const struct stat& dir_stat, bool read_only_fs,
                                           std::shared_ptr<const HostMounts> mounts,
                                           const std::string& root,
                                           const std::string& host_directory,
                                           std::shared_ptr<AliasBook> book) {
    auto listing =
        Of(dir_stat, read_only_fs, std::move(mounts), root, host_directory, std::move(book));
    listing->opened.dir = fdopendir(fd);
    if (listing->opened.dir == nullptr) {
      close(fd);
      return nullptr;
    }
    listing->opened.fd = fd;
    while (dirent* e = readdir(listing->opened.dir)) {
      std::string_view name(e->d_name);
      if (name == "." || name == "..") continue;
      listing->entries.push_back({std::string(name), e->d_type, false, false, false});
    }
    return listing;
  }

  // The number of host names that upper-case to the DOS name `name`, which
  // has no '~', and to the name without ".EXE" for a program's: what
  // Spellings looks up at most.
  static size_t SpellingCount(const FcbName& name) {
    const FcbName base = BaseOf(name);
    size_t count = size_t{1} << Letters(FromFcbName(name)).size();
    if (std::string_view(name.data() + 8, 3) == "EXE") {
      count += size_t{1} << Letters(FromFcbName(base)).size();
    }
    return count;
  }

  // The entries of the directory that could have the DOS name `name`, which
  // has no '~', found without reading the directory: every host name that
  // upper-cases to the name (then, for a program's name, to the name without
  // ".EXE") is looked up on the host in byte order, up to the first that the
  // full view gives the name, so the answer is the full view's. Not the
  // directory's listing: it answers for `name` alone, and is neither kept nor
  // searched.
  static std::shared_ptr<HostListing> Spellings(const struct stat& dir_stat, bool read_only_fs,
                                                std::shared_ptr<const HostMounts> mounts,
                                                const std::string& root,
                                                const std::string& host_directory,
                                                std::shared_ptr<AliasBook> book,
                                                const FcbName& name) {
    auto listing =
        Of(dir_stat, read_only_fs, std::move(mounts), root, host_directory, std::move(book));
    listing->opened.fd = ::open(host_directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // Whether a spelling of `text` names the entry that FindDirect settles on.
    auto found = [&](const std::string& text, bool programs) {
      const std::vector<size_t> letters = Letters(text);
      std::string spelling = text;
      // Upper-case letters come before lower-case ones: counting up with the
      // first letter as the highest bit goes through the spellings in byte
      // order.
      for (uint32_t lower = 0; lower < (1u << letters.size()); ++lower) {
        for (size_t j = 0; j < letters.size(); ++j) {
          const bool down = (lower >> (letters.size() - 1 - j)) & 1;
          spelling[letters[j]] = static_cast<char>(text[letters[j]] + (down ? 'a' - 'A' : 0));
        }
        struct stat st {};
        if (!listing->LinkStat(spelling, st)) continue;
        const size_t entry = listing->entries.size();
        listing->entries.push_back({spelling, DT_UNKNOWN, false, false, false});
        if (listing->Listed(entry) && listing->BareProgram(entry) == programs &&
            !listing->ShownAlias(entry)) {
          return true;
        }
      }
      return false;
    };
    if (!found(FromFcbName(name), false) && std::string_view(name.data() + 8, 3) == "EXE") {
      found(FromFcbName(BaseOf(name)), true);
    }
    return listing;
  }

  // The directory listed, while the listing is open: `dir` as read, or `fd`
  // alone once opened again. A copy of a listing starts closed.
  struct Opened {
    DIR* dir = nullptr;
    int fd = -1;
    Opened() = default;
    Opened(const Opened&) {}
    Opened& operator=(const Opened&) = delete;
  };
  Opened opened;
  timespec modified{};
  ino_t inode = 0;
  bool racy = false;
  bool patched = false;  // changed by this drive since the read
  bool read_only_fs = false;
  // The one handle that searches hold this listing by (see HostDrive::List).
  std::weak_ptr<const DirectoryListing> handed;

 private:
  // An entry of the read. Once `settled`, `type` is DT_DIR, DT_REG, or
  // DT_UNKNOWN for one DOS does not show (sockets, pipes, devices, broken
  // links), and `program` tells a regular file with an execute bit and no
  // extension.
  struct Entry {
    std::string host;
    unsigned char type;
    bool settled;
    bool program;
    bool gone;  // removed by this drive since the read
  };

  // A listing of `host_directory` with no entries yet.
  static std::shared_ptr<HostListing> Of(const struct stat& dir_stat, bool read_only_fs,
                                         std::shared_ptr<const HostMounts> mounts,
                                         const std::string& root, const std::string& host_directory,
                                         std::shared_ptr<AliasBook> book) {
    auto listing = std::make_shared<HostListing>();
    listing->book = std::move(book);
    listing->mounts_here = mounts->MountsIn(dir_stat.st_dev, dir_stat.st_ino);
    listing->mounts = std::move(mounts);
    listing->root = root;
    listing->directory = host_directory;
    listing->modified = dir_stat.st_mtim;
    listing->inode = dir_stat.st_ino;
    listing->racy = Nanoseconds(Now()) - Nanoseconds(dir_stat.st_mtim) < kRacyNanoseconds;
    listing->read_only_fs = read_only_fs;
    return listing;
  }

  // Where `text` has upper-case letters.
  static std::vector<size_t> Letters(std::string_view text) {
    std::vector<size_t> at;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] >= 'A' && text[i] <= 'Z') at.push_back(i);
    }
    return at;
  }

  static std::string Upper(std::string text) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
  }

  // The name an entry has by its host name alone: a valid 8.3 name
  // upper-cased, with ".EXE" for a program without an extension.
  std::optional<FcbName> OwnName(size_t entry) const {
    if (!IsValidShortName(entries[entry].host)) return std::nullopt;
    FcbName own = ToFcbName(entries[entry].host);
    if (BareProgram(entry)) std::memcpy(own.data() + 8, "EXE", 3);
    return own;
  }

  // Whether `name` is an alias of the entry (every alias has a '~').
  bool IsAlias(size_t entry, const FcbName& name) const {
    return std::memchr(name.data(), '~', name.size()) != nullptr && OwnName(entry) != name;
  }

  // The alias the entry was shown under before, in this program or another
  // of the session.
  std::optional<FcbName> ShownAlias(size_t entry) const {
    if (!book->HasAliasesIn(directory)) return std::nullopt;
    return book->AliasOf(directory, entries[entry].host);
  }

  void BuildByName() {
    if (!by_name.empty() || names_.empty()) return;
    by_name.reserve(names_.size());
    for (size_t k = 0; k < names_.size(); ++k) by_name.emplace(names_[k].name, k);
  }

  // Whether DOS shows the entry; stats it first when its type or execute
  // bit is not known from the read, or when it is a mount point. Mounts of
  // pseudo filesystems, and directories that lead back to one on the way
  // down from the drive's root (a link or a mount of an ancestor), are left
  // out, so that every walk of the drive ends on real files.
  bool Listed(size_t entry) {
    Entry& e = entries[entry];
    if (!e.settled) {
      e.settled = true;
      bool mount_point = false;
      if (mounts_here != nullptr) {
        auto mount = mounts_here->find(e.host);
        if (mount != mounts_here->end() && mount->second) {
          e.type = DT_UNKNOWN;
          return false;
        }
        mount_point = mount != mounts_here->end();
      }
      bool needs_mode = mount_point || e.type == DT_LNK || e.type == DT_UNKNOWN ||
                        (e.type == DT_REG && !HasExtension(e.host));
      if (needs_mode) {
        struct stat st {};
        if (!StatEntry(entry, st)) {
          e.type = DT_UNKNOWN;
        } else if (S_ISDIR(st.st_mode)) {
          bool leads_back = mounts->IsPseudoDevice(st.st_dev) || IsAncestor(st);
          e.type = leads_back ? DT_UNKNOWN : DT_DIR;
        } else {
          e.type = S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
          e.program = S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0 && !HasExtension(e.host);
        }
      } else if (e.type != DT_DIR && e.type != DT_REG) {
        e.type = DT_UNKNOWN;
      }
    }
    return e.type != DT_UNKNOWN;
  }

  // The entry `host` itself, a link not followed.
  bool LinkStat(const std::string& host, struct stat& st) const {
    if (opened.fd >= 0) return fstatat(opened.fd, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    return lstat(Join(directory, host).c_str(), &st) == 0;
  }

  bool StatEntry(size_t entry, struct stat& st) const {
    const std::string& host = entries[entry].host;
    if (opened.fd >= 0) return fstatat(opened.fd, host.c_str(), &st, 0) == 0;
    return stat(Join(directory, host).c_str(), &st) == 0;
  }

  // Whether the directory `st` is this one or one of the directories above
  // it up to the drive's root, as the host path down to here reaches them.
  bool IsAncestor(const struct stat& st) {
    if (ancestors.empty()) {
      std::string_view rest(directory);
      rest.remove_prefix(root == "/" ? 0 : root.size());
      std::string path = root;
      for (;;) {
        struct stat on_the_way {};
        if (stat(path.c_str(), &on_the_way) == 0) {
          ancestors.emplace_back(on_the_way.st_dev, on_the_way.st_ino);
        }
        while (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
        if (rest.empty()) break;
        size_t slash = rest.find('/');
        path = Join(path, std::string(rest.substr(0, slash)));
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash);
      }
    }
    return std::find(ancestors.begin(), ancestors.end(), std::make_pair(st.st_dev, st.st_ino)) !=
           ancestors.end();
  }

  // A program whose DOS name gains ".EXE" (its host name has no dot at all).
  bool BareProgram(size_t entry) const {
    return entries[entry].program && entries[entry].host.find('.') == std::string::npos;
  }

  // The entry that `name` belongs to as an 8.3 host name (any case) or a
  // program's name with ".EXE", with the priority the full view gives them:
  // own names before programs, then the first host name in byte order.
  size_t FindDirect(const FcbName& name) {
    if (!spelled_index_built) BuildSpelledIndex();
    auto first_of = [&](const std::string& spelling, bool programs) {
      size_t best = kAbsent;
      auto it = by_spelling.find(spelling);
      for (size_t i = it == by_spelling.end() ? kAbsent : it->second; i != kAbsent;
           i = next_spelled[i]) {
        if (!Listed(i) || BareProgram(i) != programs || ShownAlias(i)) continue;
        if (best == kAbsent || entries[i].host < entries[best].host) best = i;
      }
      return best;
    };
    std::string text = FromFcbName(name);
    size_t own = first_of(text, false);
    if (own != kAbsent || std::string_view(name.data() + 8, 3) != "EXE") return own;
    return first_of(FromFcbName(BaseOf(name)), true);
  }

  static FcbName BaseOf(FcbName name) {
    std::fill(name.begin() + 8, name.end(), ' ');
    return name;
  }

  // Chains the entries with valid 8.3 host names by their upper-cased spelling.
  void BuildSpelledIndex() {
    spelled_index_built = true;
    next_spelled.assign(entries.size(), kAbsent);
    for (size_t i = entries.size(); i-- > 0;) {
      const std::string& host = entries[i].host;
      if (!IsValidShortName(host)) continue;
      auto [it, inserted] = by_spelling.try_emplace(Upper(host), i);
      if (!inserted) {
        next_spelled[i] = it->second;
        it->second = i;
      }
    }
  }

  std::shared_ptr<AliasBook> book;
  std::vector<Entry> entries;
  // Host name -> entry, built when first needed.
  std::unordered_map<std::string, size_t> by_host;
  // The host's mounts, those in this directory (null: none), and the drive
  // root and host directory that the ancestors (device, inode), worked out
  // when first needed, come from.
  std::shared_ptr<const HostMounts> mounts;
  const std::unordered_map<std::string, bool>* mounts_here = nullptr;
  std::string root;
  std::string directory;
  std::vector<std::pair<dev_t, ino_t>> ancestors;
  // Upper-cased valid 8.3 host name -> first entry so spelled; next_spelled
  // links the others (kAbsent ends a chain).
  bool spelled_index_built = false;
  std::unordered_map<std::string, size_t> by_spelling;
  std::vector<size_t> next_spelled;
  // The full view: names_[k] is entry view_entry[k]; entry_view maps back;
  // by_name, built when an alias is first looked up, maps a name to k.
  bool complete = false;
  std::unordered_map<FcbName, size_t, FcbNameHash> by_name;
  std::vector<size_t> view_entry;
  std::vector<size_t> entry_view;
};

std::string HostDrive::Located::host_path() const {
  return Join(parent, host_name);
}

HostDrive::HostDrive(std::string root, std::string mount_table, std::shared_ptr<AliasBook> book)
    : root_(std::move(root)),
      mount_table_(std::move(mount_table)),
      book_(book ? std::move(book) : AliasBook::Create(false)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

HostDrive::~HostDrive() = default;

DosResult<std::shared_ptr<HostListing>> HostDrive::ListHost(const std::string& host_directory) {
  using Result = DosResult<std::shared_ptr<HostListing>>;
  struct stat st {};
  if (stat(host_directory.c_str(), &st) != 0) {
    return Result::Fail(DosErrorFromErrno(errno, PathPart::kDirectory));
  }
  if (!S_ISDIR(st.st_mode)) return Result::Fail(kErrorPathNotFound);
  auto it = cache_.find(host_directory);
  if (it != cache_.end()) {
    HostListing& cached = *it->second;
    if (!cached.racy && cached.inode == st.st_ino &&
        Nanoseconds(cached.modified) == Nanoseconds(st.st_mtim) &&
        !(cached.patched && Nanoseconds(Now()) - Nanoseconds(st.st_mtim) >= kRacyNanoseconds)) {
      if (cached.open()) return {it->second};
      int fd = open(host_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      struct stat now {};
      if (fd >= 0 && fstat(fd, &now) == 0 && now.st_ino == cached.inode) {
        cached.Reopen(fd);
        KeepOpen(it->second);
        return {it->second};
      }
      if (fd >= 0) close(fd);
    }
    cache_.erase(it);
  }
  int fd = open(host_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Result::Fail(DosErrorFromErrno(errno, PathPart::kDirectory));
  if (!mounts_) mounts_ = HostMounts::Read(mount_table_);
  struct statvfs vfs {};
  bool read_only_fs = fstatvfs(fd, &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
  std::shared_ptr<HostListing> listing =
      HostListing::Read(fd, st, read_only_fs, mounts_, root_, host_directory, book_);
  if (!listing) return Result::Fail(DosErrorFromErrno(errno, PathPart::kDirectory));
  if (cache_.size() >= kCachedDirectories) cache_.clear();
  cache_.emplace(host_directory, listing);
  looked_up_.erase(host_directory);
  KeepOpen(listing);
  return {listing};
}

void HostDrive::KeepOpen(const std::shared_ptr<HostListing>& listing) {
  open_.push_back(listing);
  if (open_.size() <= kOpenDirectories) return;
  open_.front()->Close();
  open_.pop_front();
}

DosResult<std::shared_ptr<HostListing>> HostDrive::ListFor(const std::string& host_directory,
                                                           const FcbName& name) {
  if (std::memchr(name.data(), '~', name.size()) == nullptr && !cache_.contains(host_directory)) {
    struct stat st {};
    struct statfs fs {};
    if (stat(host_directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_size > kLargeDirectoryBytes && statfs(host_directory.c_str(), &fs) == 0 &&
        !OverTheNetwork(fs)) {
      if (looked_up_.size() >= kCachedDirectories) looked_up_.clear();
      size_t& spent = looked_up_[host_directory];
      const size_t needed = HostListing::SpellingCount(name);
      if (spent + needed <= static_cast<size_t>(st.st_size / kBytesPerLookup)) {
        spent += needed;
        if (!mounts_) mounts_ = HostMounts::Read(mount_table_);
        const bool read_only_fs = (fs.f_flags & ST_RDONLY) != 0;
        return {
            HostListing::Spellings(st, read_only_fs, mounts_, root_, host_directory, book_, name)};
      }
    }
  }
  return ListHost(host_directory);
}

DosResult<std::string> HostDrive::DirectoryOf(const DosPath& path, size_t count) {
  std::string host = root_;
  for (size_t i = 0; i < count; ++i) {
    auto listing = ListHost(host);
    if (!listing.ok()) return DosResult<std::string>::Fail(listing.error);
    size_t index = listing.value->Find(path[i]);
    if (index == kAbsent || !(listing.value->Attributes(index) & kAttributeDirectory)) {
      return DosResult<std::string>::Fail(kErrorPathNotFound);
    }
    host = Join(host, listing.value->HostName(index));
  }
  return {host};
}

DosResult<HostDrive::Located> HostDrive::Locate(const DosPath& path, Purpose purpose) {
  auto parent = DirectoryOf(path, path.size() - 1);
  if (!parent.ok()) return DosResult<Located>::Fail(parent.error);
  // A name about to be made must be known to be absent from the whole
  // directory, or a file of another spelling would be passed over.
  auto listing =
      purpose == Purpose::kMaking ? ListHost(parent.value) : ListFor(parent.value, path.back());
  if (!listing.ok()) return DosResult<Located>::Fail(listing.error);
  Located at{parent.value, listing.value, listing.value->Find(path.back()), {}};
  at.host_name = at.index == kAbsent ? NewHostName(*listing.value, path.back())
                                     : listing.value->HostName(at.index);
  return {std::move(at)};
}

std::string HostDrive::NewHostName(HostListing& listing, const FcbName& name) {
  if (std::memchr(name.data(), '~', name.size()) != nullptr) {
    // An alias shown for a host name (here or on another host drive): the
    // same host name gets the same alias, so the name the user saw is the
    // one made, unless the host name is taken here by another DOS name.
    std::optional<std::string> host = book_->HostNameOf(name);
    if (host && listing.EntryNamed(*host) == kAbsent) return *host;
  }
  return Lower(FromFcbName(name));
}

std::shared_ptr<HostListing> HostDrive::ToUpdate(const std::string& host_directory,
                                                 const std::shared_ptr<HostListing>& seen) {
  auto it = cache_.find(host_directory);
  if (it == cache_.end() || it->second != seen || !seen->Changed()) {
    Forget(host_directory);
    return nullptr;
  }
  if (seen->Handed()) it->second = seen->Copy();
  return it->second;
}

void HostDrive::Added(const Located& at, const FcbName& name, bool is_directory) {
  if (std::shared_ptr<HostListing> listing = ToUpdate(at.parent, at.listing)) {
    TakeIn(*listing, at, name, is_directory);
  }
}

void HostDrive::TakeIn(HostListing& listing, const Located& at, const FcbName& name,
                       bool is_directory) {
  struct stat st {};
  if (stat(at.host_path().c_str(), &st) != 0) {
    Forget(at.parent);
    return;
  }
  if (std::memchr(name.data(), '~', name.size()) != nullptr &&
      Lower(FromFcbName(name)) != at.host_name) {
    book_->Note(at.parent, at.host_name, name);
  }
  const bool program =
      S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0 && !HasExtension(at.host_name);
  listing.Add(at.host_name, is_directory, program);
}

void HostDrive::Removed(const Located& at) {
  if (std::shared_ptr<HostListing> listing = ToUpdate(at.parent, at.listing)) {
    listing->Remove(at.index);
  }
}

DosResult<std::shared_ptr<const DirectoryListing>> HostDrive::List(const DosPath& directory) {
  using Result = DosResult<std::shared_ptr<const DirectoryListing>>;
  auto host = DirectoryOf(directory, directory.size());
  if (!host.ok()) return Result::Fail(host.error);
  auto listing = ListHost(host.value);
  if (!listing.ok()) return Result::Fail(listing.error);
  listing.value->Complete();
  // Every search holds the listing through one handle, so the drive can tell
  // whether any still does before it changes the listing.
  std::shared_ptr<const DirectoryListing> handle = listing.value->handed.lock();
  if (!handle) {
    auto holder = std::make_shared<std::shared_ptr<HostListing>>(listing.value);
    handle = std::shared_ptr<const DirectoryListing>(holder, listing.value.get());
    listing.value->handed = handle;
  }
  return {handle};
}

DosResult<EntryDetails> HostDrive::Stat(const DosPath& path) {
  if (path.empty()) {
    struct stat st {};
    if (stat(root_.c_str(), &st) != 0) {
      return DosResult<EntryDetails>::Fail(DosErrorFromErrno(errno, PathPart::kDirectory));
    }
    return {DetailsOf(st, 0, false)};
  }
  auto at = Locate(path);
  if (!at.ok()) return DosResult<EntryDetails>::Fail(at.error);
  if (at.value.index == kAbsent) return DosResult<EntryDetails>::Fail(kErrorFileNotFound);
  std::optional<EntryDetails> details = at.value.listing->DetailsOfEntry(at.value.index);
  if (!details) return DosResult<EntryDetails>::Fail(kErrorFileNotFound);
  return {*details};
}

DosResult<std::unique_ptr<OpenFile>> HostDrive::Open(const DosPath& path, OpenMode mode) {
  using Result = DosResult<std::unique_ptr<OpenFile>>;
  if (path.empty()) return Result::Fail(kErrorAccessDenied);
  auto at = Locate(path);
  if (!at.ok()) return Result::Fail(at.error);
  if (at.value.index == kAbsent) return Result::Fail(kErrorFileNotFound);
  if (at.value.listing->Attributes(at.value.index) & kAttributeDirectory) {
    return Result::Fail(kErrorAccessDenied);
  }
  if (mode != OpenMode::kRead) {
    std::optional<EntryDetails> details = at.value.listing->DetailsOfEntry(at.value.index);
    if (details && (details->attributes & kAttributeReadOnly)) {
      return Result::Fail(kErrorAccessDenied);
    }
  }
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  int fd = open(at.value.host_path().c_str(), kFlags[static_cast<int>(mode)] | O_CLOEXEC);
  if (fd < 0) return Result::Fail(DosErrorFromErrno(errno));
  return {std::make_unique<HostFile>(fd)};
}

DosResult<std::unique_ptr<OpenFile>> HostDrive::Create(const DosPath& path, uint8_t attributes) {
  using Result = DosResult<std::unique_ptr<OpenFile>>;
  if (path.empty()) return Result::Fail(kErrorAccessDenied);
  auto at = Locate(path, Purpose::kMaking);
  if (!at.ok()) return Result::Fail(at.error);
  int flags = O_RDWR | O_CLOEXEC | O_TRUNC;
  if (at.value.index == kAbsent) {
    flags |= O_CREAT | O_EXCL;
  } else if (at.value.listing->Attributes(at.value.index) & kAttributeDirectory) {
    return Result::Fail(kErrorAccessDenied);
  } else {
    std::optional<EntryDetails> details = at.value.listing->DetailsOfEntry(at.value.index);
    if (details && (details->attributes & kAttributeReadOnly)) {
      return Result::Fail(kErrorAccessDenied);
    }
  }
  int fd = open(at.value.host_path().c_str(), flags, CreationMode(path.back()));
  if (fd < 0) return Result::Fail(DosErrorFromErrno(errno));
  if (at.value.index == kAbsent) Added(at.value, path.back(), false);
  if (attributes & kAttributeReadOnly) {
    struct stat st {};
    if (fstat(fd, &st) == 0) fchmod(fd, st.st_mode & ~mode_t{0222});
  }
  return {std::make_unique<HostFile>(fd)};
}

DosStatus HostDrive::Delete(const DosPath& path) {
  if (path.empty()) return {kErrorAccessDenied};
  auto at = Locate(path);
  if (!at.ok()) return {at.error};
  if (at.value.index == kAbsent) return {kErrorFileNotFound};
  std::optional<EntryDetails> details = at.value.listing->DetailsOfEntry(at.value.index);
  if (!details) return {kErrorFileNotFound};
  if (details->attributes & (kAttributeDirectory | kAttributeReadOnly)) return {kErrorAccessDenied};
  if (unlink(at.value.host_path().c_str()) != 0) return {DosErrorFromErrno(errno)};
  Removed(at.value);
  return {};
}

DosStatus HostDrive::Rename(const DosPath& from, const DosPath& to) {
  if (from.empty() || to.empty()) return {kErrorAccessDenied};
  auto source = Locate(from);
  if (!source.ok()) return {source.error};
  if (source.value.index == kAbsent) return {kErrorFileNotFound};
  auto target = Locate(to, Purpose::kMaking);
  if (!target.ok()) return {target.error};
  if (target.value.index != kAbsent) return {kErrorAccessDenied};
  bool directory = source.value.listing->Attributes(source.value.index) & kAttributeDirectory;
  if (directory && source.value.parent != target.value.parent) return {kErrorAccessDenied};
  // Keeping the DOS name keeps the host name, however the host spells it.
  std::string host_name =
      from.back() == to.back() ? source.value.host_name : target.value.host_name;
  std::string destination = Join(target.value.parent, host_name);
  std::string origin = source.value.host_path();
  int moved = renameat2(AT_FDCWD, origin.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE);
  if (moved != 0 && errno == EINVAL) {
    // A file system without the no-replace flag; the listing said the
    // target is free.
    moved = rename(origin.c_str(), destination.c_str());
  }
  if (moved != 0 && errno == EXDEV && !directory) {
    // One drive spanning two host file systems: DOS moves the entry, so the
    // file is carried over whole, its date with it.
    uint16_t copied = CopyFile(origin, destination);
    if (copied != kErrorNone) return {copied};
    moved = unlink(origin.c_str());
  }
  if (moved != 0) return {DosErrorFromErrno(errno)};
  Forget(source.value.host_path());
  target.value.host_name = host_name;
  if (source.value.parent != target.value.parent) {
    Removed(source.value);
    Added(target.value, to.back(), directory);
  } else if (auto listing = ToUpdate(source.value.parent, source.value.listing)) {
    listing->Remove(source.value.index);
    TakeIn(*listing, target.value, to.back(), directory);
  }
  return {};
}

DosStatus HostDrive::SetAttributes(const DosPath& path, uint8_t attributes) {
  if (attributes & (kAttributeVolume | kAttributeDirectory)) return {kErrorAccessDenied};
  if (path.empty()) return {kErrorPathNotFound};
  auto at = Locate(path);
  if (!at.ok()) return {at.error};
  if (at.value.index == kAbsent) return {kErrorFileNotFound};
  struct stat st {};
  std::string host = at.value.host_path();
  if (stat(host.c_str(), &st) != 0) return {DosErrorFromErrno(errno)};
  if (S_ISDIR(st.st_mode)) return {};
  bool read_only = (attributes & kAttributeReadOnly) != 0;
  if (read_only == !Writable(st)) return {};
  mode_t mode = read_only ? st.st_mode & ~mode_t{0222} : st.st_mode | S_IWUSR;
  if (chmod(host.c_str(), mode & 07777) != 0) return {DosErrorFromErrno(errno)};
  return {};
}

DosStatus HostDrive::MakeDirectory(const DosPath& path) {
  if (path.empty()) return {kErrorAccessDenied};
  auto at = Locate(path, Purpose::kMaking);
  if (!at.ok()) return {at.error};
  if (at.value.index != kAbsent) return {kErrorAccessDenied};
  if (mkdir(at.value.host_path().c_str(), 0777) != 0) return {DosErrorFromErrno(errno)};
  Added(at.value, path.back(), true);
  return {};
}

DosStatus HostDrive::RemoveDirectory(const DosPath& path) {
  if (path.empty()) return {kErrorAccessDenied};
  auto at = Locate(path);
  if (!at.ok()) return {at.error};
  if (at.value.index == kAbsent ||
      !(at.value.listing->Attributes(at.value.index) & kAttributeDirectory)) {
    return {kErrorPathNotFound};
  }
  std::string host = at.value.host_path();
  if (rmdir(host.c_str()) != 0) return {DosErrorFromErrno(errno)};
  Removed(at.value);
  Forget(host);
  return {};
}

DosResult<DiskFree> HostDrive::FreeSpace() {
  struct statvfs vfs {};
  if (statvfs(root_.c_str(), &vfs) != 0) {
    return DosResult<DiskFree>::Fail(DosErrorFromErrno(errno, PathPart::kDirectory));
  }
  // 512-byte sectors and at most 64 to a cluster: the largest figures whose
  // product still fits the signed 32 bits that callers multiply them into.
  uint64_t total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  uint64_t free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  DiskFree answer;
  answer.bytes_per_sector = 512;
  answer.sectors_per_cluster = 1;
  while (answer.sectors_per_cluster < 64 && total / (512u * answer.sectors_per_cluster) > 0xFFFF) {
    answer.sectors_per_cluster = static_cast<uint16_t>(answer.sectors_per_cluster * 2);
  }
  uint64_t cluster = 512u * answer.sectors_per_cluster;
  answer.total_clusters = static_cast<uint16_t>(std::min<uint64_t>(total / cluster, 0xFFFF));
  answer.free_clusters = static_cast<uint16_t>(std::min<uint64_t>(free / cluster, 0xFFFF));
  return {answer};
}

std::optional<std::string> HostDrive::HostPath(const DosPath& path) {
  std::string host = root_;
  bool mapped = true;
  for (const FcbName& name : path) {
    size_t index = kAbsent;
    std::shared_ptr<HostListing> listing;
    if (mapped) {
      auto listed = ListHost(host);
      if (listed.ok()) {
        listing = listed.value;
        index = listing->Find(name);
      }
    }
    mapped = index != kAbsent;
    host = Join(host, mapped ? listing->HostName(index) : Lower(FromFcbName(name)));
  }
  return host;
}

std::optional<DosPath> HostDrive::PathOfHost(const std::string& host_path) {
  std::string_view rest(host_path);
  if (root_ != "/") {
    if (rest.substr(0, root_.size()) != root_) return std::nullopt;
    rest.remove_prefix(root_.size());
    if (!rest.empty() && rest[0] != '/') return std::nullopt;
  }
  DosPath path;
  std::string host = root_;
  while (!rest.empty()) {
    while (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
    if (rest.empty()) break;
    size_t slash = rest.find('/');
    std::string name(rest.substr(0, slash));
    rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash);
    auto listing = ListHost(host);
    if (!listing.ok()) return std::nullopt;
    std::optional<FcbName> dos_name = listing.value->DosNameOf(name);
    if (!dos_name) return std::nullopt;
    path.push_back(*dos_name);
    host = Join(host, name);
  }
  return path;
}

}  // namespace platform
