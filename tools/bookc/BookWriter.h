// The book compiler's writer: the loader's nodes in, a compiled book's files out (element
// directory, data file, tag file and table-of-contents directories), every integer
// big-endian.
#pragma once
#include <stdint.h>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "tools/bookc/BookFiles.h"

struct _Sgml;

struct BookToc {
    std::string name;
    std::vector<std::string> elements; // short types that make entries (upper case)
    int layout = 8;
};

class BookWriter {
public:
    enum Kind : uint8_t { TAGGED, PSEUDO, TEXT, NDATA };

    explicit BookWriter(bool huffman);
    // Starts the book's data file in bookDir/jqr; "" or an error text.
    std::string begin(const std::string& bookDir, const std::string& name);
    // The loader's callbacks (userData is the writer). A refusal leaves its reason in error().
    static int child(void* data, unsigned parent, unsigned previous, unsigned node,
                     const char* name, int kind, int ordinal);
    // Character data ("#CDATA") comes terminated after length bytes; "#NDATA" pieces do not.
    static int text(void* data, unsigned parent, unsigned previous, unsigned node, const char* text,
                    int length, const char* kind, int offset);
    static int attrs(void* data, unsigned node, const char* attrs, _Sgml* sgml);

    // Writes the rest of the book's files ("name.edr" and so on) and puts them all in place;
    // an error text or "".
    std::string write(const std::vector<BookToc>& tocs);
    const std::string& error() const { return error_; }

private:
    // One node as the loader reported it; its data is already in the data file.
    struct Node {
        uint32_t parent = 0;
        uint32_t type = 0; // index into types_
        uint32_t dataOffset = 0;
        uint32_t number = 0; // word number of a text, tag number otherwise
        // The first node after its subtree (its right sister when it has one), 0 at the end of
        // the document.
        uint32_t following = 0;
        uint16_t dataLength = 0; // a record holds 16 bits of it
        Kind kind = TAGGED;
    };
    // A node whose subtree is still open as nodes come: its fields, the last child reported
    // so far, and what its record needs of its neighbours. Its record is written when the
    // subtree closes, so only the open nodes are kept, as many as the document nests deep.
    struct Open {
        uint32_t node;
        uint32_t lastChild;
        Node data;
        uint32_t leftSister;
        bool highHalf; // keeps the high half of a far parent's number for its left sister
    };
    Node& add(unsigned node, unsigned parent);
    void link(uint32_t n, uint32_t parent);
    // Writes the record of a node whose subtree ends before `following`, its right sister
    // when `sister` is set.
    void close(const Open& open, uint32_t following, bool sister);
    // Remembers the first node that came out of document order; write() refuses the book.
    void breakOrder(uint32_t n);
    // The open node numbered n; nullptr once its record is written.
    Open* openNode(uint32_t n);
    uint32_t typeOf(const char* name);
    // Whether the type name is known or fits the tag file; else error_ says why not.
    bool typeFits(const char* name, unsigned node);
    uint32_t dataType(uint32_t& known, const char* name);
    bool addData(Node& node, const char* bytes, size_t length);
    // Puts the data fields of a node into its record, written before the data came.
    void patchData(uint32_t n, const Node& data);
    void encode(const Open& open, uint32_t following, bool sister, unsigned char out[24]) const;
    // Records go through a block of consecutive ones, written out as the nodes pass it; the
    // few still open then are written on their own when they close.
    void putRecord(uint32_t n, const unsigned char record[24]);
    void flushBlock();
    void readRecord(uint32_t n, unsigned char out[24]) const;
    void writeHead();
    std::string writeToc(const std::string& path, const BookToc& toc) const;

    bool huffman_;
    std::string error_;
    uint32_t count_ = 1; // the highest node number reported
    std::vector<Open> open_; // the root and the open nodes below it, innermost last
    Node refused_; // where the fields of nodes out of order go
    std::string orderError_; // the first node that came out of document order
    std::string base_; // bookDir/jqr/name
    BookFiles::Output dat_;
    BookFiles::Output edr_;
    std::vector<unsigned char> block_;
    uint32_t blockFirst_ = 0; // the node of the block's first record
    std::vector<unsigned char> tag_;
    // Type names by index; a deque, so that the index's keys, which view them, stay put.
    std::deque<std::string> typeNames_;
    std::unordered_map<std::string_view, uint32_t> typeIndex_;
    static const uint32_t kNoType = UINT32_MAX;
    uint32_t cdataType_ = kNoType, ndataType_ = kNoType;
    std::vector<std::pair<uint32_t, uint32_t>> types_; // offset and length in the tag file
    uint32_t word_ = 1;
    std::vector<char> coded_;
};
