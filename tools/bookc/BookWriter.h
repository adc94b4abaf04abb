// The book compiler's writer: the loader's nodes in, a compiled book's files out (element
// directory, data file, tag file and table-of-contents directories), every integer
// big-endian.
#pragma once
#include <stdint.h>
#include <map>
#include <string>
#include <vector>

struct _Sgml;

struct BookToc {
  std::string name;
  std::vector<std::string> elements;  // short types that make entries (upper case)
  int layout = 8;
};

class BookWriter {
 public:
  enum Kind { TAGGED, PSEUDO, TEXT, NDATA };
  struct Node {
    uint32_t parent = 0;
    Kind kind = TAGGED;
    std::string type;  // full type
    std::string data;  // attribute string, or content
  };

  explicit BookWriter(bool huffman) : huffman_(huffman) {}
  // The loader's callbacks (userData is the writer).
  static int child(void* data, unsigned parent, unsigned previous, unsigned node,
                   const char* name, int kind, int ordinal);
  static int text(void* data, unsigned parent, unsigned previous, unsigned node,
                  const char* text, int length, const char* kind, int offset);
  static int attrs(void* data, unsigned node, const char* attrs, _Sgml* sgml);

  // Writes the book's files into dir/jqr as "name.edr" and so on; an error text or "".
  std::string write(const std::string& bookDir, const std::string& name,
                    const std::vector<BookToc>& tocs);
  size_t nodeCount() const { return nodes_.size(); }

 private:
  struct Layout {
    std::vector<uint32_t> next, end, firstChild, lastChild, lsister;
  };
  Node& at(unsigned node);
  std::string link(Layout& l) const;
  std::string records(const Layout& l, std::vector<unsigned char>& edr,
                      std::vector<unsigned char>& dat, std::vector<unsigned char>& tag);
  std::string writeToc(const std::string& path, const BookToc& toc, const Layout& l,
                       const std::vector<unsigned char>& edr) const;

  bool huffman_;
  std::vector<Node> nodes_;  // by node number; 0 and 1 are the placeholder and the root
};
