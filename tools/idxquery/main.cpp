// idxquery: runs a full-text query on a compiled book's index and prints its hits, for people
// and tests.
//   idxquery [-d DATADIR] [-a DISTANCE] [-n] [-t] DATABASE BOOK QUERY
// Prints the status word, then one line per hit: element, offset, length, the element's type
// and the text around the hit (the hit's words in brackets); -n prints only the count, -t
// first the tree the query text was understood as.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/book/et.h"
#include "engine/index/ind.h"
#include "engine/index/ind_qlang.h"
#include "engine/index/ind_query.h"
#include "vordix_build_paths.h"

namespace {

int usage() {
  fprintf(stderr, "usage: idxquery [-d DATADIR] [-a DISTANCE] [-n] [-t] DATABASE BOOK QUERY\n");
  return 2;
}

std::string oneLine(const char* text) {
  std::string s = text ? text : "";
  for (char& c : s)
    if (c == '\n' || c == '\t' || c == '\r') c = ' ';
  return s;
}

// The text around a word hit: up to 30 characters each side, the hit's words in brackets.
std::string around(_Et* book, uint32_t element, uint32_t offset, uint32_t words) {
  int first = ETgetWordNum(book, element);
  EtElement startEl = 0, endEl = 0;
  int startWord = 0, endWord = 0, startChar = 0, endChar = 0;
  int k = (int)offset - first + 1;
  if (first < 0 || k < 1 ||
      ETgetWordPosition(book, element, k, &startEl, &startWord, &startChar, 0) < 0 ||
      ETgetWordPosition(book, element, k + (int)words - 1, &endEl, &endWord, &endChar, 1) < 0)
    return "";
  std::string text = oneLine(ETgetText(book, startEl));
  size_t from = (size_t)startChar;
  size_t to = endEl == startEl ? (size_t)endChar + 1 : text.size();
  if (from > text.size() || to > text.size() || to < from) return "";
  size_t left = from > 30 ? from - 30 : 0;
  return text.substr(left, from - left) + "[" + text.substr(from, to - from) + "]" +
         text.substr(to, 30);
}

std::string elementText(_Et* book, uint32_t element) {
  char* all = ETdupAllText(book, element, 60);
  std::string s = oneLine(all);
  OSfree(all);
  return s;
}

_Index* openIndex(const char* dataDir, const char* database, const char* name, _Et* book) {
  if (ETgetDocType(book) == ET_DOC_VIRTUAL) return INDEXnew(dataDir, nullptr, INDEX_VIRTUAL, book);
  char path[PATH_BUFSIZE];
  return INDEXnew(dataDir, PATHsprintf(path, 19, database, name), INDEX_QUERY, book);
}

}  // namespace

int main(int argc, char** argv) {
  const char* dataDir = VORDIX_SOURCE_DIR "/data/jqr";
  int distance = 0;
  bool countOnly = false, tree = false;
  int c;
  while ((c = getopt(argc, argv, "d:a:nt")) != -1) {
    if (c == 'd') dataDir = optarg;
    else if (c == 'a') distance = atoi(optarg);
    else if (c == 'n') countOnly = true;
    else if (c == 't') tree = true;
    else return usage();
  }
  if (argc - optind != 3) return usage();
  const char* database = argv[optind];
  const char* name = argv[optind + 1];
  const char* text = argv[optind + 2];
  ERRrouteErrors(nullptr, stderr);
  _Et* book = ETnew(database, name);
  if (!book) {
    fprintf(stderr, "idxquery: cannot open the book %s in %s\n", name, database);
    return 1;
  }
  _Index* index = openIndex(dataDir, database, name, book);
  if (!index) {
    fprintf(stderr, "idxquery: %s has no index\n", name);
    ETdestroy(book);
    return 1;
  }
  if (distance) INDEXsetDistanceForAndSearch(index, distance);
  if (tree) {
    int flags = 0;
    char shown[4096];
    LuqsNode* root = _INDEX_LUQSparse(dataDir, text, &flags, nullptr);
    printf("tree %s\n", root ? _INDEX_LUQSformat(root, shown, sizeof shown) : "(none)");
  }
  int status = 0;
  _IndexQuery* query = INDEXnewQuery(index, text, &status);
  long count = INDEXgetTotalFreq(query);
  printf("status 0x%x hits %ld\n", status, count);
  for (long i = 0; !countOnly && i < count; i++) {
    uint32_t element = 0, offset = 0;
    uint16_t length = 0;
    INDEXgetHit(query, i, &element, &offset, &length);
    std::string context = offset ? around(book, element, offset, length & 0x1F)
                                 : elementText(book, element);
    printf("%u %u %u %s %s\n", element, offset, length, ETgetShortType(book, element),
           context.c_str());
  }
  INDEXdestroyQuery(query);
  INDEXdestroy(index);
  ETdestroy(book);
  return 0;
}
