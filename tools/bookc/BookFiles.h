// Names and fixed sizes of a compiled book's files, and the way the compiler writes them:
// through a temporary file in the same directory, renamed into place once complete.
#pragma once
#include <stddef.h>
#include <stdio.h>
#include <memory>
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

// One file being written; removed again unless committed.
class Output {
 public:
  Output() = default;
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  // "" or an error text.
  std::string open(const std::string& path);
  void write(const void* bytes, size_t n);
  long size() const { return size_; }
  std::string commit();

 private:
  std::string path_, tmp_;
  FILE* file_ = nullptr;
  long size_ = 0;
  static const size_t kBufferSize = 1 << 20;
  std::unique_ptr<char[]> buffer_;
};

std::string save(const std::string& path, const std::vector<unsigned char>& bytes);
// Copies a file into place without passing it through this process's memory.
std::string copy(const std::string& from, const std::string& to);
}  // namespace BookFiles
