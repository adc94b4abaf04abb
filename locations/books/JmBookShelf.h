// One bookshelf of the library: a directory of compiled books, found through its book list
// "booklist.txt" or, without one, in its "books" folder. It searches its selected books (with
// more than one selected, a query on the shelf's collection index skips the books without
// hits) and keeps its part of the results: the books' hit counts and one text entry per hit.
#ifndef LOCATIONS_BOOKS_JMBOOKSHELF_H
#define LOCATIONS_BOOKS_JMBOOKSHELF_H

#include <vector>

#include "jmds/JmStr.h"
#include "jmds/JmTypedArray.h"
#include "locations/books/JmBook.h"
#pragma GCC visibility push(default)

class JmLibrary;

class JmBookShelf {
public:
    JmBookShelf();
    JmBookShelf(const JmBookShelf&) = delete;
    JmBookShelf& operator=(const JmBookShelf&) = delete;
    virtual ~JmBookShelf();
    virtual const char* className() const;

    // 1 when the shelf has books.
    int init(const char* path, JmLibrary* lib);
    int addNew();
    int addNew(JmBook* book);
    void checkDirectory();
    void checkBookList(const JmStr& file);
    int bkExists(const char* name) const;
    void setAttributes(JmBook* book, const char* attributes);
    int booksLen(unsigned char all) const;
    JmBook* books(int i) const;

    // 0, or the error number of the book whose search failed.
    int search(const char* query, int granularity);
    void initResult();
    void prepareResult(JmBook* book, int count, const char* name);
    int hits() const;
    int get(int n) const;
    int getEid(int n) const;

    int selected() const;
    void setBooksDisplayed(unsigned char on) { _bBooksDisplayed = on; }
    void setAllBooksSelected(unsigned char on);
    void setBHidden(unsigned char on) { _bHidden = on; }
    void close();
    void reallyClose();
    // Empties the list of books that failed to open; the library reports them first.
    void clearInvalidBks() { _invalidBks = ""; }

    JmLibrary* lib() const { return _lib; }
    const char* path() const { return _path; }
    const char* shlfTitle() const { return _shlfTitle; }
    const char* metaPath() const { return _metaPath; }
    const char* titles() const { return _titles; }
    // One pointer per hit to its entry in titles(); null without results.
    char* const* titlesPtr() const { return _titlesPtr.empty() ? nullptr : _titlesPtr.data(); }
    const char* invalidBks() const { return _invalidBks; }
    unsigned char booksDisplayed() const { return _bBooksDisplayed; }
    unsigned char bHidden() const { return _bHidden; }

private:
    void addBook(const char* name, const char* attributes);
    int searchBooks(const char* query, int granularity, QvmLibQueryId collection);
    void buildEntries();
    void writeEntry(const char* text, unsigned int length);
    JmStr attribute(const char* attributes, const char* name) const;

    JmStr _path;
    JmStr _metaPath;
    JmStr _shlfTitle;
    JmStr _titles;
    JmStr _invalidBks;
    std::vector<char*> _titlesPtr;
    JmLibrary* _lib;
    JmBookArray _books;
    unsigned char _bBooksDisplayed;
    unsigned char _bHidden;
    int _bufLen;
};

JM_POINTER_ARRAY(JmBookShelfArray, JmBookShelf*, "JmBookShelf.h")

#pragma GCC visibility pop
#endif
