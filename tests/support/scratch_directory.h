#pragma once

#include <string>

namespace korvane::testing {

// A fresh host directory for one test, removed with everything in it when
// the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  // The host path of `relative` inside the directory.
  std::string PathOf(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes a file (its folders are made as needed).
  void WriteFile(const std::string& relative, const std::string& contents) const;
  // Makes a folder (and its parents).
  void MakeDirectory(const std::string& relative) const;
  // Copies a host file in, keeping its permission bits.
  void CopyIn(const std::string& source, const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  std::string ReadFile(const std::string& relative) const;

 private:
  std::string path_;
};

}  // namespace korvane::testing
