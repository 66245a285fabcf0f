/*
 * Keeps a whole DOS drive as a tree of heap nodes, each owned by its parent's child list and
 * shared with whatever listing or open file still refers to it. DOS calls turn a path into a
 * directory node plus a child index through one lookup, check attributes, and then change the
 * child list or the node itself. An index holds only until that list changes, so entries are
 * marked and accounted for before they are erased. Open files work directly on the node's data and
 * on the drive's free byte count, so creating, writing, truncating and deleting all draw on the
 * same budget.
 */
#include "platform/dos/memory_drive.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {
// The largest size_t, which no child index reaches, so a lookup needs no separate found flag.
constexpr size_t kAbsent = static_cast<size_t>(-1);
}  // namespace

// Files and directories share this type, and the directory bit in `attributes` tells them apart.
// Children are held by shared_ptr, so a Node keeps its address when the vector around it grows or
// loses an entry.
struct MemoryDrive::Node {
  FcbName name{};
  uint8_t attributes = 0;
  FileStamp stamp;
  bool gone = false;
  std::string data;
  std::vector<std::shared_ptr<Node>> children;

  size_t Find(const FcbName& wanted) const {
    for (size_t i = 0; i < children.size(); ++i) {
      if (children[i]->name == wanted) return i;
    }
    return kAbsent;
  }
  EntryDetails Details() const { return {attributes, static_cast<uint32_t>(data.size()), stamp}; }
};

namespace {

// A snapshot of one directory: names and attribute bits are copied when it is built, so a search
// keeps its positions while entries are added, renamed or deleted. Details reads the live node
// instead, so it shows the current size and stamp, or nothing once the entry is removed.
class MemoryListing : public DirectoryListing {
 public:
  explicit MemoryListing(const std::vector<std::shared_ptr<MemoryDrive::Node>>& nodes)
      : nodes_(nodes) {
    // Names are pushed in node order, so an index into `names_` is also the index into `nodes_`
    // that Details relies on.
    for (const auto& node : nodes_) {
      names_.push_back({node->name, static_cast<uint8_t>(node->attributes &
                                                         (kAttributeDirectory | kAttributeHidden |
                                                          kAttributeSystem | kAttributeVolume))});
    }
  }
  std::optional<EntryDetails> Details(size_t index) const override {
    if (nodes_[index]->gone) return std::nullopt;
    return nodes_[index]->Details();
  }

 private:
  std::vector<std::shared_ptr<MemoryDrive::Node>> nodes_;
};

// An open file with one position for both reading and writing. It shares ownership of the node, so
// the data stays usable after the entry is deleted, but it holds the drive's free byte count by
// reference, so the drive must outlive it.
class MemoryFile : public OpenFile {
 public:
  MemoryFile(std::shared_ptr<MemoryDrive::Node> node, OpenMode mode, uint32_t& free_bytes)
      : node_(std::move(node)), mode_(mode), free_bytes_(free_bytes) {}

  DosResult<uint16_t> Read(void* buffer, uint16_t count) override {
    if (mode_ == OpenMode::kWrite) return DosResult<uint16_t>::Fail(kErrorAccessDenied);
    // A seek may leave the position at or beyond the end. Testing that first keeps the unsigned
    // subtraction from wrapping, and the read then succeeds with 0 bytes.
    size_t n = position_ >= node_->data.size()
                   ? 0
                   : std::min<size_t>(count, node_->data.size() - position_);
    std::memcpy(buffer, node_->data.data() + position_, n);
    position_ += n;
    return {static_cast<uint16_t>(n)};
  }
  DosResult<uint16_t> Write(const void* buffer, uint16_t count) override {
    if (mode_ == OpenMode::kRead) return DosResult<uint16_t>::Fail(kErrorAccessDenied);
    // Writing zero bytes cuts the file off at the current position and gives the bytes removed
    // back to the drive.
    if (count == 0) {
      if (position_ < node_->data.size()) {
        free_bytes_ += static_cast<uint32_t>(node_->data.size() - position_);
        node_->data.resize(position_);
      }
      return {0};
    }
    // A full disk takes what still fits.
    const size_t end = position_ + count;
    // Only bytes beyond the present end cost space. With 100 bytes of data, position 90, count 50
    // and 20 bytes free, growth is 40, which is 20 too many: count drops to 30, growth to 20, and
    // the file ends at 120.
    if (end > node_->data.size()) {
      size_t growth = end - node_->data.size();
      if (growth > free_bytes_) {
        count = static_cast<uint16_t>(count - (growth - free_bytes_));
        growth = free_bytes_;
      }
      free_bytes_ -= static_cast<uint32_t>(growth);
      if (count == 0) return {0};
      // If a seek went beyond the old end, the gap up to the position is filled with zero bytes
      // here, before the data is copied in behind it.
      node_->data.resize(node_->data.size() + growth);
    }
    std::memcpy(node_->data.data() + position_, buffer, count);
    position_ += count;
    return {count};
  }
  DosResult<uint32_t> Seek(int32_t offset, uint8_t origin) override {
    // The sum is made in 64 bits, so a negative offset shows up as a negative result instead of
    // wrapping. Origin 2 with offset -4 in a 10-byte file gives 6. Any origin above 2 also takes
    // the end as its base here but is refused by the next check.
    int64_t base = origin == 0   ? 0
                   : origin == 1 ? static_cast<int64_t>(position_)
                                 : static_cast<int64_t>(node_->data.size());
    if (origin > 2 || base + offset < 0) return DosResult<uint32_t>::Fail(kErrorInvalidFunction);
    position_ = static_cast<size_t>(base + offset);
    return {static_cast<uint32_t>(position_)};
  }
  DosResult<FileStamp> GetTime() override { return {node_->stamp}; }
  DosStatus SetTime(FileStamp stamp) override {
    node_->stamp = stamp;
    return {};
  }

 private:
  std::shared_ptr<MemoryDrive::Node> node_;
  OpenMode mode_;
  uint32_t& free_bytes_;
  size_t position_ = 0;
};

}  // namespace

MemoryDrive::MemoryDrive(FileStamp stamp, uint32_t free_bytes)
    : root_(std::make_shared<Node>()), stamp_(stamp), free_bytes_(free_bytes) {
  root_->attributes = kAttributeDirectory;
  root_->stamp = stamp;
}

MemoryDrive::~MemoryDrive() = default;

// Walks the path from the root and creates whatever is missing; entries already there are reused
// as they are. The returned pointer is not owning and is valid only while the tree holds the node.
MemoryDrive::Node* MemoryDrive::Make(std::string_view path, bool directory) {
  Node* at = root_.get();
  while (!path.empty()) {
    size_t slash = path.find('\\');
    std::string_view name = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    FcbName fcb = ToFcbName(name);
    size_t index = at->Find(fcb);
    if (index == kAbsent) {
      auto node = std::make_shared<Node>();
      node->name = fcb;
      node->stamp = stamp_;
      // `path` has already lost the current name, so it is empty only at the last one. For
      // "A\B.TXT" with `directory` false, A is made while "B.TXT" remains and becomes a directory,
      // then B.TXT becomes a file.
      node->attributes = (directory || !path.empty()) ? kAttributeDirectory : kAttributeArchive;
      at->children.push_back(node);
      index = at->children.size() - 1;
    }
    at = at->children[index].get();
  }
  return at;
}

// An existing file gets its contents and attributes replaced. Nothing is taken from `free_bytes_`,
// unlike a write through an open file.
void MemoryDrive::AddFile(std::string_view path, std::string_view contents, uint8_t attributes) {
  Node* node = Make(path, false);
  node->attributes = attributes;
  node->data = std::string(contents);
}

void MemoryDrive::AddDirectory(std::string_view path) {
  Make(path, true);
}

std::string MemoryDrive::Contents(std::string_view path) const {
  DosPath dos;
  while (!path.empty()) {
    size_t slash = path.find('\\');
    dos.push_back(ToFcbName(path.substr(0, slash)));
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
  }
  auto place = Locate(dos);
  if (!place.ok() || place.value.index == kAbsent) return {};
  return place.value.directory->children[place.value.index]->data;
}

// The path must hold at least one name, because `path.back()` is read. Each name before the last
// must be an existing directory; a missing last name is still a success, with index kAbsent, so
// that callers making an entry can use the directory found.
DosResult<MemoryDrive::Place> MemoryDrive::Locate(const DosPath& path) const {
  Node* at = root_.get();
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    size_t index = at->Find(path[i]);
    if (index == kAbsent || !(at->children[index]->attributes & kAttributeDirectory)) {
      return DosResult<Place>::Fail(kErrorPathNotFound);
    }
    at = at->children[index].get();
  }
  return {Place{at, at->Find(path.back())}};
}

DosResult<std::shared_ptr<const DirectoryListing>> MemoryDrive::List(const DosPath& directory) {
  using Result = DosResult<std::shared_ptr<const DirectoryListing>>;
  Node* at = root_.get();
  if (!directory.empty()) {
    auto place = Locate(directory);
    if (!place.ok()) return Result::Fail(place.error);
    if (place.value.index == kAbsent) return Result::Fail(kErrorPathNotFound);
    at = place.value.directory->children[place.value.index].get();
    if (!(at->attributes & kAttributeDirectory)) return Result::Fail(kErrorPathNotFound);
  }
  return {std::make_shared<MemoryListing>(at->children)};
}

DosResult<EntryDetails> MemoryDrive::Stat(const DosPath& path) {
  if (path.empty()) return {root_->Details()};
  auto place = Locate(path);
  if (!place.ok()) return DosResult<EntryDetails>::Fail(place.error);
  if (place.value.index == kAbsent) return DosResult<EntryDetails>::Fail(kErrorFileNotFound);
  return {place.value.directory->children[place.value.index]->Details()};
}

DosResult<std::unique_ptr<OpenFile>> MemoryDrive::Open(const DosPath& path, OpenMode mode) {
  using Result = DosResult<std::unique_ptr<OpenFile>>;
  if (path.empty()) return Result::Fail(kErrorAccessDenied);
  auto place = Locate(path);
  if (!place.ok()) return Result::Fail(place.error);
  if (place.value.index == kAbsent) return Result::Fail(kErrorFileNotFound);
  const auto& node = place.value.directory->children[place.value.index];
  // The read-only attribute is tested only here, at opening. A file already open keeps the mode it
  // was given when its attributes change later.
  if ((node->attributes & kAttributeDirectory) ||
      (mode != OpenMode::kRead && (node->attributes & kAttributeReadOnly))) {
    return Result::Fail(kErrorAccessDenied);
  }
  return {std::make_unique<MemoryFile>(node, mode, free_bytes_)};
}

DosResult<std::unique_ptr<OpenFile>> MemoryDrive::Create(const DosPath& path, uint8_t attributes) {
  using Result = DosResult<std::unique_ptr<OpenFile>>;
  if (path.empty()) return Result::Fail(kErrorAccessDenied);
  auto place = Locate(path);
  if (!place.ok()) return Result::Fail(place.error);
  Node& directory = *place.value.directory;
  std::shared_ptr<Node> node;
  if (place.value.index == kAbsent) {
    node = std::make_shared<Node>();
    node->name = path.back();
    directory.children.push_back(node);
  } else {
    node = directory.children[place.value.index];
    if (node->attributes & (kAttributeDirectory | kAttributeReadOnly)) {
      return Result::Fail(kErrorAccessDenied);
    }
  }
  // The old size must be credited before the data is cleared; a new node adds 0. An existing file
  // keeps its node and its place in the directory, so other open files on it see it become empty.
  free_bytes_ += static_cast<uint32_t>(node->data.size());
  node->data.clear();
  node->stamp = stamp_;
  node->attributes = static_cast<uint8_t>(
      kAttributeArchive |
      (attributes & (kAttributeReadOnly | kAttributeHidden | kAttributeSystem)));
  // The handle can write even if the read-only attribute was just set, so a program can fill a
  // read-only file it creates.
  return {std::make_unique<MemoryFile>(node, OpenMode::kReadWrite, free_bytes_)};
}

DosStatus MemoryDrive::Delete(const DosPath& path) {
  if (path.empty()) return {kErrorAccessDenied};
  auto place = Locate(path);
  if (!place.ok()) return {place.error};
  if (place.value.index == kAbsent) return {kErrorFileNotFound};
  auto& children = place.value.directory->children;
  if (children[place.value.index]->attributes & (kAttributeDirectory | kAttributeReadOnly)) {
    return {kErrorAccessDenied};
  }
  children[place.value.index]->gone = true;
  free_bytes_ += static_cast<uint32_t>(children[place.value.index]->data.size());
  children.erase(children.begin() + static_cast<std::ptrdiff_t>(place.value.index));
  return {};
}

DosStatus MemoryDrive::Rename(const DosPath& from, const DosPath& to) {
  if (from.empty() || to.empty()) return {kErrorAccessDenied};
  auto source = Locate(from);
  if (!source.ok()) return {source.error};
  if (source.value.index == kAbsent) return {kErrorFileNotFound};
  auto target = Locate(to);
  if (!target.ok()) return {target.error};
  // The source is still in place at this point, so renaming an entry to its own name is refused
  // too.
  if (target.value.index != kAbsent) return {kErrorAccessDenied};
  auto& children = source.value.directory->children;
  std::shared_ptr<Node> node = children[source.value.index];
  if ((node->attributes & kAttributeDirectory) &&
      source.value.directory != target.value.directory) {
    return {kErrorAccessDenied};
  }
  // The local `node` keeps the entry alive between the erase and the push. Both indexes may be
  // stale after the erase, but the target directory pointer stays good. The entry moves to the end
  // of its directory's order, even when only its name changes.
  children.erase(children.begin() + static_cast<std::ptrdiff_t>(source.value.index));
  node->name = to.back();
  target.value.directory->children.push_back(node);
  return {};
}

DosStatus MemoryDrive::SetAttributes(const DosPath& path, uint8_t attributes) {
  if (attributes & (kAttributeVolume | kAttributeDirectory)) return {kErrorAccessDenied};
  if (path.empty()) return {kErrorPathNotFound};
  auto place = Locate(path);
  if (!place.ok()) return {place.error};
  if (place.value.index == kAbsent) return {kErrorFileNotFound};
  Node& node = *place.value.directory->children[place.value.index];
  // The directory bit is carried over from the node, since callers may not pass it; the other bits
  // are replaced, not merged.
  node.attributes = static_cast<uint8_t>((node.attributes & kAttributeDirectory) | attributes);
  return {};
}

DosStatus MemoryDrive::MakeDirectory(const DosPath& path) {
  if (path.empty()) return {kErrorAccessDenied};
  auto place = Locate(path);
  if (!place.ok()) return {place.error};
  if (place.value.index != kAbsent) return {kErrorAccessDenied};
  auto node = std::make_shared<Node>();
  node->name = path.back();
  node->attributes = kAttributeDirectory;
  node->stamp = stamp_;
  place.value.directory->children.push_back(node);
  return {};
}

DosStatus MemoryDrive::RemoveDirectory(const DosPath& path) {
  if (path.empty()) return {kErrorAccessDenied};
  auto place = Locate(path);
  if (!place.ok()) return {place.error};
  auto& children = place.value.directory->children;
  // A file under this name gets the same error as a missing one.
  if (place.value.index == kAbsent ||
      !(children[place.value.index]->attributes & kAttributeDirectory)) {
    return {kErrorPathNotFound};
  }
  if (!children[place.value.index]->children.empty()) return {kErrorAccessDenied};
  children[place.value.index]->gone = true;
  free_bytes_ += static_cast<uint32_t>(children[place.value.index]->data.size());
  children.erase(children.begin() + static_cast<std::ptrdiff_t>(place.value.index));
  return {};
}

DosResult<DiskFree> MemoryDrive::FreeSpace() {
  DiskFree answer;
  answer.sectors_per_cluster = 1;
  answer.bytes_per_sector = 512;
  // Larger clusters for more space, as DOS gives a large disk.
  while (answer.sectors_per_cluster < 64 &&
         free_bytes_ / (512u * answer.sectors_per_cluster) > 0xFFFF) {
    // Doubles until the count fits 16 bits. 64 MiB free is 131,072 clusters of one sector and
    // 65,536 of two, still one too many, so it stops at four sectors with 32,768 clusters.
    answer.sectors_per_cluster = static_cast<uint16_t>(answer.sectors_per_cluster * 2);
  }
  // The clamp matters once 64 sectors per cluster is reached: close to 4 GiB free would still give
  // 131,071 clusters, which the cast alone would cut to a wrong number.
  answer.free_clusters = static_cast<uint16_t>(
      std::min<uint32_t>(free_bytes_ / (512u * answer.sectors_per_cluster), 0xFFFF));
  answer.total_clusters = 0xFFFF;
  return {answer};
}

}  // namespace platform
