// The full-text index of a compiled book: every element type name, attribute and word of the
// book handed to the index build in document order, into DATABASE/books/BOOK/index.
#pragma once
#include <string>

struct BookIndexOptions {
    long memoryLimit = 0; // 0: the build's default
    std::string stopList; // a file of stop words, or empty
    bool resume = false; // go on from the flush log of an interrupted build
};

// An error text, or empty when the index was built.
std::string bookIndex(const std::string& database, const std::string& name,
                      const BookIndexOptions& options);
