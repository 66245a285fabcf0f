#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bios/diskette_controller.h"
#include "platform/dos/dos.h"

namespace korvane::fuzz {

// The bytes of a 720 KB diskette image from the input: what it holds, the
// rest of the image cleared.
std::vector<uint8_t> DisketteImage(const uint8_t* bytes, size_t size);

// Puts a diskette drive over `image` in A: of `dos`; the controller must
// outlive the drive's use.
std::unique_ptr<platform::DisketteController> InsertDiskette(platform::Dos& dos,
                                                             std::vector<uint8_t> image);

}  // namespace korvane::fuzz
