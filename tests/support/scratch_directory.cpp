#include "tests/support/scratch_directory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korvane::testing {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
  // A valid 8.3 name, so that DOS sees it under its own name: a long name
  // would get an alias that changes while other tests' directories with
  // the same first letters come and go beside it.
  std::string pattern = (fs::temp_directory_path() / "kvXXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // Canonical, so that paths compare equal to what the layer derives.
  path_ = fs::canonical(pattern).string();
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void ScratchDirectory::WriteFile(const std::string& relative, const std::string& contents) const {
  const fs::path file = PathOf(relative);
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << contents;
}

void ScratchDirectory::MakeDirectory(const std::string& relative) const {
  fs::create_directories(PathOf(relative));
}

void ScratchDirectory::CopyIn(const std::string& source, const std::string& relative) const {
  const fs::path target = PathOf(relative);
  fs::create_directories(target.parent_path());
  fs::copy_file(source, target, fs::copy_options::overwrite_existing);
}

bool ScratchDirectory::Exists(const std::string& relative) const {
  return fs::exists(PathOf(relative));
}

std::string ScratchDirectory::ReadFile(const std::string& relative) const {
  std::ifstream in(PathOf(relative), std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace korvane::testing
