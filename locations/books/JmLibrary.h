// The library of online books: its bookshelves (which own their books), the search scopes
// gathered from the books, the index-tag map read from "kwbidx.config", and the selection
// state as a one-line text. It also finds books by name, resolves element locators, collects
// element text for titles, and runs the library search with its numbered results.
//
// Its sources are split by area: JmLibrary.cpp (shelves, scopes, state), JmLibraryLookup.cpp
// (books by name, locators, element text, view target) and JmLibrarySearch.cpp (search).
#ifndef LOCATIONS_BOOKS_JMLIBRARY_H
#define LOCATIONS_BOOKS_JMLIBRARY_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "jqr/qvm/qvm.h"
#include "locations/books/JmBookShelf.h"
#pragma GCC visibility push(default)

class JmBook;
class JmParser;

class JmLibrary {
public:
    JmLibrary();
    JmLibrary(const JmLibrary&) = delete;
    JmLibrary& operator=(const JmLibrary&) = delete;
    virtual ~JmLibrary();
    virtual const char* className() const;

    // Set-up and shelves.
    int init(QvmContextId ctx, const char* libPath, const char* shelves, unsigned char searchable);
    int addNew(const char* shelves);
    int bkShlfExists(const char* path) const;
    int bookShelfsLen() const { return static_cast<int>(_bookShelfs.length()); }
    JmBookShelf* bookShelfs(int i) const;
    int szLibrary(unsigned char all) const;
    int anySelected() const;
    void setState(const char* state);
    const char* save();
    void close();
    void reallyClose();

    // Search scopes.
    void getIdx();
    void computeCommonTags(JmStr tags, JmStr aliases, JmStr grans);
    void fixTags();
    int getCommonGran(int n) const;
    int commonTagsLen() const { return static_cast<int>(_commonTags.length()); }
    const char* commonTag(int n) const;

    // Finding books, locators and element text.
    JmBook* find(const char* name, const char* shelf) const;
    JmBook* find(QvmBookId book) const;
    int viewBook(const char* name, const char* shelf, const char* locator, unsigned char restricted,
                 const char* style);
    int viewBook(JmBook* book, const char* locator, unsigned char restricted, const char* style);
    int viewBookElement(const char* name, const char* shelf, unsigned long eid,
                        unsigned char restricted, const char* style);
    int viewBookElement(JmBook* book, unsigned long eid, unsigned char restricted,
                        const char* style);
    void resetDumpTitle();
    void dumpTitle(QvmBookId book, unsigned long eid, unsigned char titleOnly);
    void dumpText(QvmBookId book, unsigned long eid);
    static unsigned long getAttrib(QvmBookId book, const char* locator, unsigned char exact);
    static unsigned long queryExactMatch(QvmBookId book, QvmQueryId query, const char* text);

    // Searching and results.
    int requestSrch(const char* text, int scope);
    void search(const char* query, int gran);
    void clearSrch() { initResult(); }
    void initResult();
    void prepareResult();
    void initView();
    int getSrchEntry(int n, unsigned char flag);
    int requestSrchDoc(int n);
    void checkInvalidBks();
    // An Xt callback: cancels the search of the library given as client data.
    static void cancelCB(Widget w, void* clientData, void* callData);

    QvmContextId qvmId() const { return _qvmId; }
    unsigned char bSrch() const { return _bSrch; }
    void setbSrch(unsigned char on) { _bSrch = on; }
    unsigned char cancel() const { return _bCancel; }
    void setCancel(unsigned char on) { _bCancel = on; }
    int hits() const { return _hits; }
    JmParser* parser() const { return _parser; }
    const char* commonTagsAlias() const { return _commonTagsAlias; }
    const char* path() const { return _path; }
    const char* libTitle() const { return _libTitle; }
    JmBook* viewBook() const { return _viewBook; }
    unsigned long viewEid() const { return _viewEid; }
    const char* viewStyle() const { return _viewStyle; }
    unsigned char viewRestricted() const { return _viewRestricted; }
    void setViewBook(JmBook* book) { _viewBook = book; }
    void setViewEid(unsigned long eid) { _viewEid = eid; }
    void setViewStyle(const char* style) { _viewStyle = style; }
    void SetViewRestricted(unsigned char on) { _viewRestricted = on; }
    const char* curTitle() const { return _curTitle; }

private:
    JmStr mapTagWords(const JmStr& tag) const;
    JmBook* findOnShelf(const JmBookShelf* shelf, const char* name) const;
    int parseRequest(const char* text, JmStr& query);
    void unselectInvalid(JmBookShelf* shelf);

    JmStr _path;
    JmStr _libTitle;
    JmBookShelfArray _bookShelfs;
    JmParser* _parser;
    QvmContextId _qvmId;
    unsigned char _bSrchAllowed;
    unsigned char _bSrch;
    unsigned char _bCancel;
    int _bSearching;
    int _currTag;
    int _level;
    int _left;
    JmStrArray _commonTags;
    JmStr _commonTagsAlias;
    JmStr _commonTagsGran;
    JmStrArray _tags;
    JmStrArray _under;
    int _hits;
    JmStr _curTitle;
    JmBook* _viewBook;
    unsigned long _viewEid;
    JmStr _viewStyle;
    unsigned char _viewRestricted;
};

#pragma GCC visibility pop
#endif
