// Fuzz target: a compiled book made of fuzzed files is opened, walked and read.
// Input: three big-endian 32-bit lengths (element directory, tag file, toc directory), those
// three files' bytes, and the data file in what remains.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <string>
#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/book/et.h"

namespace {
const size_t kMaxInput = 1 << 20;

void quiet(void*, const char*, const char*, int) {}

std::string& database() {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/book_openXXXXXX";
    if (!mkdtemp(tmpl)) abort();
    dir = tmpl;
    OSmkdir((dir + "/books/b/jqr").c_str());
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, quiet, nullptr);
  }
  return dir;
}

void put(const std::string& path, const uint8_t* bytes, size_t n) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) abort();
  if (n) fwrite(bytes, 1, n, f);
  fclose(f);
}

uint32_t length(const uint8_t* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

void readAll(_Et* et) {
  EtElement last = ETgetLast(et, 1);
  _EtGen* gen = ETnewSequence(et, 1, 1, 1, 1, 1);
  EtElement el;
  int state;
  while (gen && ETnextSequence(gen, &el, &state)) {
    if (state < 0) continue;
    ETgetType(et, el);
    ETgetText(et, el);
    ETgetAttrs(et, el);
    ETgetParent(et, el);
    ETgetLSister(et, el);
    ETgetWordNum(et, el);
    char tag[64];
    ETgetStartTag(et, el, tag, sizeof tag);
  }
  ETdestroySequence(gen);
  OSfree(ETdupAllSgml(et, 1, 1 << 16));
  ETgetOffset(et, 1, last);
  if (ETopenTdir(et, "t")) {
    ETenableTocCache(et, 1);
    for (int i = -2; i < ETgetTocEntryCount(et) && i < 4096; i++) {
      ETgetTocFirstChild(et, i);
      ETgetTocRightSibling(et, i);
      ETgetTitleBearer(et, i);
    }
    ETgetTocRootIdx(et, 2);
    ETgetType(et, 2);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12 || size > kMaxInput) return 0;
  size_t edr = length(data), tag = length(data + 4), tdr = length(data + 8);
  size_t rest = size - 12;
  if (edr > rest || tag > rest - edr || tdr > rest - edr - tag) return 0;
  const std::string base = database() + "/books/b/jqr/";
  const uint8_t* p = data + 12;
  put(base + "b.edr", p, edr);
  put(base + "b.tag", p + edr, tag);
  put(base + "t.tdr", p + edr + tag, tdr);
  put(base + "b.dat", p + edr + tag + tdr, rest - edr - tag - tdr);
  if (_Et* et = ETnew(database().c_str(), "b")) {
    readAll(et);
    ETdestroy(et);
  }
  return 0;
}
