#include "tools/bookc/BookFiles.h"
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BookFiles {

Output::~Output() {
  if (file_) {
    fclose(file_);
    unlink(tmp_.c_str());
  }
}

std::string Output::open(const std::string& path) {
  path_ = path;
  tmp_ = path + ".XXXXXX";
  int fd = mkstemp(&tmp_[0]);
  if (fd < 0) return path + ": " + strerror(errno);
  file_ = fdopen(fd, "wb");
  if (!file_) {
    close(fd);
    unlink(tmp_.c_str());
    return path + ": " + strerror(errno);
  }
  // Not zeroed: the stream fills it before it writes it.
  buffer_.reset(new char[kBufferSize]);
  setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize);
  return "";
}

void Output::write(const void* bytes, size_t n) {
  if (file_ && n) fwrite(bytes, 1, n, file_);
  size_ += (long)n;
}

std::string Output::commit() {
  if (!file_) return path_ + ": not open";
  bool failed = fflush(file_) != 0 || ferror(file_) || fchmod(fileno(file_), 0644) != 0;
  std::string why = failed ? strerror(errno) : "";
  failed |= fclose(file_) != 0;
  file_ = nullptr;
  if (!failed && rename(tmp_.c_str(), path_.c_str()) == 0) return "";
  if (why.empty()) why = strerror(errno);
  unlink(tmp_.c_str());
  return path_ + ": " + why;
}

std::string save(const std::string& path, const std::vector<unsigned char>& bytes) {
  Output out;
  std::string error = out.open(path);
  if (!error.empty()) return error;
  out.write(bytes.data(), bytes.size());
  return out.commit();
}

std::string copy(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY);
  if (in < 0) return from + ": " + strerror(errno);
  std::string tmp = to + ".XXXXXX";
  int out = mkstemp(&tmp[0]);
  if (out < 0) {
    close(in);
    return to + ": " + strerror(errno);
  }
  ssize_t n;
  bool failed = false;
  while ((n = copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL)) {
      // No copy between these files in the kernel: read and write.
      char chunk[65536];
      ssize_t r;
      while ((r = read(in, chunk, sizeof chunk)) > 0)
        if (::write(out, chunk, r) != r) failed = true;
      failed |= r < 0;
      break;
    }
    if (n < 0) {
      failed = true;
      break;
    }
  }
  std::string why = failed ? strerror(errno) : "";
  close(in);
  failed |= fchmod(out, 0644) != 0;
  failed |= close(out) != 0;
  if (!failed && rename(tmp.c_str(), to.c_str()) == 0) return "";
  if (why.empty()) why = strerror(errno);
  unlink(tmp.c_str());
  return to + ": " + why;
}

}  // namespace BookFiles
