#pragma once

#include <string>

#include "platform/dos/drive.h"

namespace platform {

// The diskette types a drive of KORVANE_DRIVES can be.
enum class DisketteType : uint8_t { k360K, k720K, k1200K, k1440K };

// A diskette drive (A: or B:) holding an image file, or with its door open
// (empty image path). Every access answers "drive not ready" until the FAT12
// driver reads images.
class DisketteDrive : public Drive {
 public:
  DisketteDrive(std::string image, DisketteType type) : image_(std::move(image)), type_(type) {}

  bool removable() const override { return true; }
  DosStatus CheckReady() override { return {kErrorDriveNotReady}; }
  DosResult<std::shared_ptr<const DirectoryListing>> List(const DosPath&) override {
    return DosResult<std::shared_ptr<const DirectoryListing>>::Fail(kErrorDriveNotReady);
  }
  DosResult<EntryDetails> Stat(const DosPath&) override {
    return DosResult<EntryDetails>::Fail(kErrorDriveNotReady);
  }
  DosResult<std::unique_ptr<OpenFile>> Open(const DosPath&, OpenMode) override {
    return DosResult<std::unique_ptr<OpenFile>>::Fail(kErrorDriveNotReady);
  }
  DosResult<std::unique_ptr<OpenFile>> Create(const DosPath&, uint8_t) override {
    return DosResult<std::unique_ptr<OpenFile>>::Fail(kErrorDriveNotReady);
  }
  DosStatus Delete(const DosPath&) override { return {kErrorDriveNotReady}; }
  DosStatus Rename(const DosPath&, const DosPath&) override { return {kErrorDriveNotReady}; }
  DosStatus SetAttributes(const DosPath&, uint8_t) override { return {kErrorDriveNotReady}; }
  DosStatus MakeDirectory(const DosPath&) override { return {kErrorDriveNotReady}; }
  DosStatus RemoveDirectory(const DosPath&) override { return {kErrorDriveNotReady}; }
  DosResult<DiskFree> FreeSpace() override {
    return DosResult<DiskFree>::Fail(kErrorDriveNotReady);
  }

  const std::string& image() const { return image_; }
  DisketteType type() const { return type_; }

 private:
  std::string image_;
  DisketteType type_;
};

}  // namespace platform
