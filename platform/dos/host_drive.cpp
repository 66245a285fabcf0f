#include "platform/dos/host_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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
constexpr size_t kCachedDirectories = 64;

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
  uid_t euid = geteuid();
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

}  // namespace

// The names of one host directory with their host names beside them.
// Invariant: host_names[i] is the host name of names()[i]; `dir_fd` refers
// to the directory listed for as long as the listing lives.
class HostListing : public DirectoryListing {
 public:
  ~HostListing() override {
    if (dir_fd >= 0) close(dir_fd);
  }

  std::optional<EntryDetails> Details(size_t index) const override {
    struct stat st {};
    if (fstatat(dir_fd, host_names[index].c_str(), &st, 0) != 0) return std::nullopt;
    return DetailsOf(st, names_[index].attributes, read_only_fs);
  }

  size_t Find(const FcbName& name) const {
    auto it = by_name.find(name);
    return it == by_name.end() ? kAbsent : it->second;
  }

  // Reads the directory open at `fd` (taken over).
  static std::shared_ptr<HostListing> Read(int fd, const struct stat& dir_stat) {
    auto listing = std::make_shared<HostListing>();
    listing->dir_fd = fd;
    listing->modified = dir_stat.st_mtim;
    listing->inode = dir_stat.st_ino;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    listing->racy = Nanoseconds(now) - Nanoseconds(dir_stat.st_mtim) < kRacyNanoseconds;
    struct statvfs vfs {};
    listing->read_only_fs = fstatvfs(fd, &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;

    DIR* dir = fdopendir(dup(fd));
    if (dir == nullptr) return nullptr;
    std::vector<std::string> hosts;
    std::vector<uint8_t> attributes;
    std::vector<bool> programs;
    while (dirent* e = readdir(dir)) {
      std::string_view name(e->d_name);
      if (name == "." || name == "..") continue;
      unsigned char type = e->d_type;
      bool program = false;
      bool needs_mode =
          type == DT_LNK || type == DT_UNKNOWN || (type == DT_REG && !HasExtension(name));
      if (needs_mode) {
        struct stat st {};
        if (fstatat(fd, e->d_name, &st, 0) != 0) continue;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        program = S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0 && !HasExtension(name);
      }
      if (type != DT_DIR && type != DT_REG) continue;
      hosts.emplace_back(name);
      uint8_t attr = type == DT_DIR ? uint8_t{kAttributeDirectory}
                                    : (name[0] == '.' ? uint8_t{kAttributeHidden} : uint8_t{0});
      attributes.push_back(attr);
      programs.push_back(program);
    }
    closedir(dir);

    std::vector<HostNameInput> inputs(hosts.size());
    for (size_t i = 0; i < hosts.size(); ++i) inputs[i] = {hosts[i], programs[i]};
    std::vector<std::string> dos_names = MapDirectoryNames(inputs);
    listing->names_.reserve(hosts.size());
    listing->host_names.reserve(hosts.size());
    listing->by_name.reserve(hosts.size());
    for (size_t i = 0; i < hosts.size(); ++i) {
      if (dos_names[i].empty()) continue;
      FcbName fcb = ToFcbName(dos_names[i]);
      listing->by_name.emplace(fcb, listing->names_.size());
      listing->names_.push_back({fcb, attributes[i]});
      listing->host_names.push_back(std::move(hosts[i]));
    }
    return listing;
  }

  int dir_fd = -1;
  timespec modified{};
  ino_t inode = 0;
  bool racy = false;
  bool read_only_fs = false;
  std::vector<std::string> host_names;
  std::unordered_map<FcbName, size_t, FcbNameHash> by_name;
};

std::string HostDrive::Located::host_path() const {
  return Join(parent, host_name);
}

HostDrive::HostDrive(std::string root) : root_(std::move(root)) {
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
    const HostListing& cached = *it->second;
    if (!cached.racy && cached.inode == st.st_ino &&
        Nanoseconds(cached.modified) == Nanoseconds(st.st_mtim)) {
      return {it->second};
    }
    cache_.erase(it);
  }
  int fd = open(host_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Result::Fail(DosErrorFromErrno(errno, PathPart::kDirectory));
  std::shared_ptr<HostListing> listing = HostListing::Read(fd, st);
  if (!listing) return Result::Fail(DosErrorFromErrno(errno, PathPart::kDirectory));
  if (cache_.size() >= kCachedDirectories) cache_.clear();
  cache_.emplace(host_directory, listing);
  return {listing};
}

DosResult<std::string> HostDrive::DirectoryOf(const DosPath& path, size_t count) {
  std::string host = root_;
  for (size_t i = 0; i < count; ++i) {
    auto listing = ListHost(host);
    if (!listing.ok()) return DosResult<std::string>::Fail(listing.error);
    size_t index = listing.value->Find(path[i]);
    if (index == kAbsent || !(listing.value->names()[index].attributes & kAttributeDirectory)) {
      return DosResult<std::string>::Fail(kErrorPathNotFound);
    }
    host = Join(host, listing.value->host_names[index]);
  }
  return {host};
}

DosResult<HostDrive::Located> HostDrive::Locate(const DosPath& path) {
  auto parent = DirectoryOf(path, path.size() - 1);
  if (!parent.ok()) return DosResult<Located>::Fail(parent.error);
  auto listing = ListHost(parent.value);
  if (!listing.ok()) return DosResult<Located>::Fail(listing.error);
  Located at{parent.value, listing.value, listing.value->Find(path.back()), {}};
  at.host_name =
      at.index == kAbsent ? Lower(FromFcbName(path.back())) : listing.value->host_names[at.index];
  return {std::move(at)};
}

DosResult<std::shared_ptr<const DirectoryListing>> HostDrive::List(const DosPath& directory) {
  using Result = DosResult<std::shared_ptr<const DirectoryListing>>;
  auto host = DirectoryOf(directory, directory.size());
  if (!host.ok()) return Result::Fail(host.error);
  auto listing = ListHost(host.value);
  if (!listing.ok()) return Result::Fail(listing.error);
  return {listing.value};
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
  std::optional<EntryDetails> details = at.value.listing->Details(at.value.index);
  if (!details) return DosResult<EntryDetails>::Fail(kErrorFileNotFound);
  return {*details};
}

DosResult<std::unique_ptr<OpenFile>> HostDrive::Open(const DosPath& path, OpenMode mode) {
  using Result = DosResult<std::unique_ptr<OpenFile>>;
  if (path.empty()) return Result::Fail(kErrorAccessDenied);
  auto at = Locate(path);
  if (!at.ok()) return Result::Fail(at.error);
  if (at.value.index == kAbsent) return Result::Fail(kErrorFileNotFound);
  if (at.value.listing->names()[at.value.index].attributes & kAttributeDirectory) {
    return Result::Fail(kErrorAccessDenied);
  }
  if (mode != OpenMode::kRead) {
    std::optional<EntryDetails> details = at.value.listing->Details(at.value.index);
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
  auto at = Locate(path);
  if (!at.ok()) return Result::Fail(at.error);
  int flags = O_RDWR | O_CLOEXEC | O_TRUNC;
  if (at.value.index == kAbsent) {
    flags |= O_CREAT | O_EXCL;
  } else if (at.value.listing->names()[at.value.index].attributes & kAttributeDirectory) {
    return Result::Fail(kErrorAccessDenied);
  } else {
    std::optional<EntryDetails> details = at.value.listing->Details(at.value.index);
    if (details && (details->attributes & kAttributeReadOnly)) {
      return Result::Fail(kErrorAccessDenied);
    }
  }
  int fd = open(at.value.host_path().c_str(), flags, 0666);
  if (fd < 0) return Result::Fail(DosErrorFromErrno(errno));
  Forget(at.value.parent);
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
  std::optional<EntryDetails> details = at.value.listing->Details(at.value.index);
  if (!details) return {kErrorFileNotFound};
  if (details->attributes & (kAttributeDirectory | kAttributeReadOnly)) return {kErrorAccessDenied};
  if (unlink(at.value.host_path().c_str()) != 0) return {DosErrorFromErrno(errno)};
  Forget(at.value.parent);
  return {};
}

DosStatus HostDrive::Rename(const DosPath& from, const DosPath& to) {
  if (from.empty() || to.empty()) return {kErrorAccessDenied};
  auto source = Locate(from);
  if (!source.ok()) return {source.error};
  if (source.value.index == kAbsent) return {kErrorFileNotFound};
  auto target = Locate(to);
  if (!target.ok()) return {target.error};
  if (target.value.index != kAbsent) return {kErrorAccessDenied};
  bool directory =
      source.value.listing->names()[source.value.index].attributes & kAttributeDirectory;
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
  Forget(source.value.parent);
  Forget(target.value.parent);
  Forget(source.value.host_path());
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
  auto at = Locate(path);
  if (!at.ok()) return {at.error};
  if (at.value.index != kAbsent) return {kErrorAccessDenied};
  if (mkdir(at.value.host_path().c_str(), 0777) != 0) return {DosErrorFromErrno(errno)};
  Forget(at.value.parent);
  return {};
}

DosStatus HostDrive::RemoveDirectory(const DosPath& path) {
  if (path.empty()) return {kErrorAccessDenied};
  auto at = Locate(path);
  if (!at.ok()) return {at.error};
  if (at.value.index == kAbsent ||
      !(at.value.listing->names()[at.value.index].attributes & kAttributeDirectory)) {
    return {kErrorPathNotFound};
  }
  std::string host = at.value.host_path();
  if (rmdir(host.c_str()) != 0) return {DosErrorFromErrno(errno)};
  Forget(at.value.parent);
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
    host = Join(host, mapped ? listing->host_names[index] : Lower(FromFcbName(name)));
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
    const auto& hosts = listing.value->host_names;
    auto it = std::find(hosts.begin(), hosts.end(), name);
    if (it == hosts.end()) return std::nullopt;
    path.push_back(listing.value->names()[static_cast<size_t>(it - hosts.begin())].name);
    host = Join(host, name);
  }
  return path;
}

}  // namespace platform
