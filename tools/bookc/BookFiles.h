// Names and fixed sizes of a compiled book's files, as the writer lays them out.
#pragma once
#include <stddef.h>
#include <string>
#include <vector>

namespace BookFiles {
const size_t kHeadSize = 120;
const size_t kRecSize = 24;
const size_t kTocHeadSize = 28;
const char kMagicEdir[] = "#EDIR EDIR#\n";
const char kMagicData[] = "#EDIR DATA#\n";
const char kMagicTags[] = "#EDIR TAGS#\n";
const char kMagicTdir[] = "#EDIR TDIR#\n";

// Writes the bytes through a temporary file in the same directory and a rename; "" or an
// error text.
std::string save(const std::string& path, const std::vector<unsigned char>& bytes);
}  // namespace BookFiles
