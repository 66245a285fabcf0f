#pragma once

#include <string_view>

#include "install/counted_text.h"
#include "install/installer_heap.h"

namespace korvane::install {

// One product line of PRODUCT.LST: a program recognised by its file name
// and a companion file in the same directory. Names are upper case; the
// title keeps the file's case; `startFile` is empty when the program file
// itself is started.
struct KORVANE_INSTALL_RECORD ProductRecord {
  TitleText title;
  FileNameText programFile;
  FileNameText companionFile;
  FileNameText startFile;
  bool listFirst;
  ProductRecord* next;
};

// A program found on disk (or, without a product, a directory that holds
// MODE.COM). `directory` always ends in a backslash.
struct KORVANE_INSTALL_RECORD FoundProgram {
  PathText directory;
  ProductRecord* product;
  FoundProgram* next;
};

// The product list in file order, and the found list in its sorted order.
struct ProductList {
  ProductRecord* head = nullptr;
  ProductRecord* tail = nullptr;
};
struct FoundList {
  FoundProgram* head = nullptr;
  int count = 0;
};

// Parses one line of PRODUCT.LST into `record` (already cut to 80
// characters). A continuation line takes `previous`'s program file (none at
// the start of the file: an empty one). Returns false for a group head,
// whose record is completed by the line after it: then call again with that
// line and `continuing` set.
bool ParseProductLine(std::string_view line, bool continuing, const ProductRecord* previous,
                      ProductRecord& record);

// Reads PRODUCT.LST from the current directory. False, after its file
// message, when it cannot be opened. A record that finds no memory ends the
// installer with the memory report.
bool LoadProductList(ProductList& list);

// The first record of the list whose program file is `name` and whose
// companion file is in `directory` (which ends in a backslash), or null.
[[nodiscard]] ProductRecord* MatchEntry(const ProductList& list, std::string_view directory,
                                        std::string_view name);

// Inserts a found program in its sorted place: list-first programs before
// the others, titles ascending without regard to a to z case, a new one
// before the equal titles already there. False when memory is short.
bool AddFoundProgram(FoundList& found, std::string_view directory, ProductRecord* product);

void FreeProductList(ProductList& list);
void FreeFoundList(FoundList& found);

}  // namespace korvane::install
