/*
 * Parses the host's mount table once into two lookups: mount names grouped by the directory that
 * holds them, and the devices of kernel interface filesystems. Each line is split into fields,
 * classified by filesystem type and mount path, and then filed under the stat identity of its
 * parent directory. Lines that cannot be parsed or whose parent cannot be reached are skipped, so
 * a damaged table yields fewer mounts and no error.
 */
#include "platform/dos/host_mounts.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {
namespace {

// The kernel's interface filesystems: what they hold is made up by the
// kernel as it is read, and some of it never ends.
constexpr std::string_view kPseudoTypes[] = {
    "proc",     "sysfs",      "devtmpfs", "devpts",    "cgroup",      "cgroup2",
    "cpuset",   "securityfs", "debugfs",  "tracefs",   "pstore",      "bpf",
    "mqueue",   "hugetlbfs",  "configfs", "fusectl",   "binfmt_misc", "autofs",
    "efivarfs", "rpc_pipefs", "nsfs",     "selinuxfs", "sockfs",      "pipefs",
};

// The system's run-time directories, whatever is mounted on them.
constexpr std::string_view kRunTimeDirectories[] = {"/proc", "/sys", "/dev", "/run"};

bool IsPseudoType(std::string_view type) {
  for (std::string_view t : kPseudoTypes) {
    if (type == t) return true;
  }
  return false;
}

bool IsRunTimePath(std::string_view path) {
  for (std::string_view d : kRunTimeDirectories) {
    // The character after the prefix must end the path or be a slash, so "/dev/shm" matches "/dev"
    // but "/devices" does not.
    if (path.substr(0, d.size()) == d && (path.size() == d.size() || path[d.size()] == '/')) {
      return true;
    }
  }
  return false;
}

// A mount point as the table writes it: blanks, tabs, newlines and
// backslashes as three octal digits after a backslash.
std::string Unescaped(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Needs three characters after the backslash; a shorter tail is copied as it stands. "/a\040b"
    // becomes "/a b", since octal 040 is 32, a blank.
    if (field[i] == '\\' && i + 3 < field.size()) {
      std::string digits(field.substr(i + 1, 3));
      char* end = nullptr;
      long value = std::strtol(digits.c_str(), &end, 8);
      if (end == digits.c_str() + 3) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

}  // namespace

std::shared_ptr<const HostMounts> HostMounts::Read(const std::string& table_path) {
  std::ifstream in(table_path);
  std::ostringstream text;
  // When the file cannot be opened the text stays empty, and the constructor then records nothing.
  if (in) text << in.rdbuf();
  return std::make_shared<const HostMounts>(text.str());
}

HostMounts::HostMounts(std::string_view table) {
  while (!table.empty()) {
    size_t end = table.find('\n');
    std::string_view line = table.substr(0, end);
    table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
    std::vector<std::string_view> fields;
    while (!line.empty()) {
      size_t blank = line.find(' ');
      if (blank != 0) fields.push_back(line.substr(0, blank));
      line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
    }
    // ID, parent ID, major:minor, root, mount point, options, optional
    // fields, "-", type, source, super options.
    size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-") ++separator;
    if (separator + 1 >= fields.size()) continue;
    std::string_view numbers = fields[2];
    size_t colon = numbers.find(':');
    if (colon == std::string_view::npos) continue;
    auto number = [](std::string_view text) {
      return static_cast<unsigned>(std::strtoul(std::string(text).c_str(), nullptr, 10));
    };
    dev_t device = makedev(number(numbers.substr(0, colon)), number(numbers.substr(colon + 1)));
    std::string mount_point = Unescaped(fields[4]);
    bool interface = IsPseudoType(fields[separator + 1]);
    bool pseudo = interface || IsRunTimePath(mount_point);
    // Recorded before the checks below, so the device is known even when the mount point is "/" or
    // its parent cannot be read.
    if (interface) pseudo_devices_.insert(device);

    size_t slash = mount_point.find_last_of('/');
    // The root has no parent directory whose listing could show it.
    if (mount_point == "/" || slash == std::string::npos) continue;
    std::string parent = slash == 0 ? std::string("/") : mount_point.substr(0, slash);
    struct stat st {};
    if (stat(parent.c_str(), &st) != 0) continue;
    // Keyed by device and inode, so the directory is found by whatever path it is reached. A new
    // entry starts as false.
    bool& hidden = by_directory_[{st.st_dev, st.st_ino}][mount_point.substr(slash + 1)];
    // Several mounts can be stacked on one point; once one of them is pseudo, the name stays
    // hidden whatever the order of the lines.
    hidden = hidden || pseudo;
  }
}

const std::unordered_map<std::string, bool>* HostMounts::MountsIn(dev_t device, ino_t inode) const {
  auto it = by_directory_.find({device, inode});
  return it == by_directory_.end() ? nullptr : &it->second;
}

}  // namespace platform
