// One compiled book on a bookshelf: who it is (its name and the collection directory holding
// it), what the shelf's book list says of it, the engine book while it is open, and the result
// of its last search. A search lists sections, not raw hits: each hit maps to the title element
// of the innermost section of the section table that holds it, every title once, and hits in
// the book's index part are dropped.
#ifndef LOCATIONS_BOOKS_JMBOOK_H
#define LOCATIONS_BOOKS_JMBOOK_H

#include <vector>

#include "jmds/JmStr.h"
#include "jmds/JmTypedArray.h"
#include "jqr/qvm/qvm.h"
#pragma GCC visibility push(default)

class JmBookShelf;
class JmLibrary;

class JmBook {
public:
    // Book types.
    enum {
        KWB_END_USER = 0,
        KWB_DEVELOPER = 1,
        KWB_ADMIN = 2,
        BINDER = 3,
        GENERIC = 4,
        GENERIC_BW = 5
    };
    // Rows of the section table.
    enum { ROW_TITLE = 0, ROW_END = 1, ROW_SECTION = 2 };

    JmBook();
    JmBook(const JmBook&) = delete;
    JmBook& operator=(const JmBook&) = delete;
    virtual ~JmBook();
    virtual const char* className() const;

    int init(const char* path, const char* name, JmBookShelf* shelf);
    // 1 when the engine opened the book; a failure is posted unless quiet.
    int open(unsigned char quiet);
    int view();
    void close();
    // 0 go on, -1 the book could not be opened, else the engine's error number.
    int search(const char* query, int gran);
    void initResult();
    void prepareEids();
    int okToAddEid(unsigned long eid);
    void prepareResult(unsigned char all, int gran);
    unsigned long hitEids(int i) const;
    long hits(QvmQueryId q) const;
    int bHasIndex();

    void setSelected(unsigned char on);
    unsigned char selected() const { return _bSelected; }
    void setOpened(unsigned char on);
    void setBHidden(unsigned char on);
    void setBSrchRes(unsigned char on) { _bSrchRes = on; }
    void setBkTitle(const char* text) { _bkTitle = text; }
    void setTitleTag(const char* text) { _titleTag = text; }
    void setChapTag(const char* text) { _chapTag = text; }
    void setIndexTag(const char* text) { _indexTag = text; }
    void setGlossTag(const char* text) { _glossTag = text; }
    void setGranTag(const char* text) { _granTag = text; }
    void setVersion(const char* text);
    void setBkType(const char* word);
    void setSrchTags(const char* tags, const char* labels, const char* grans);
    const char* getTag(int n);
    int getGran(int n) const;
    int bIsValidTag(const char* label) const;
    void setLastSearch(const char* query, int n);
    void clone(JmBook* other);

    const char* name() const { return _name; }
    JmBookShelf* shlf() const { return _shlf; }
    const char* path() const { return _path; }
    const char* bkTitle() const { return _bkTitle; }
    const char* version() const { return _version; }
    const char* style() const { return _style; }
    void setStyle(const char* text) { _style = text; }
    const char* srchTags() const { return _srchTags; }
    const char* srchTagsAlias() const { return _srchTagsAlias; }
    const char* titleTag() const { return _titleTag; }
    const char* chapTag() const { return _chapTag; }
    const char* indexTag() const { return _indexTag; }
    const char* glossTag() const { return _glossTag; }
    const char* granTag() const { return _granTag; }
    unsigned char bSrchRes() const { return _bSrchRes; }
    unsigned char bHidden() const { return _bHidden; }
    QvmBookId bId() const { return _bId; }
    QvmQueryId qId() const { return _qId; }
    unsigned long numEids() const { return _numEids; }
    unsigned long bkItemsFnd() const { return _bkItemsFnd; }
    unsigned char opened() const { return _opened; }
    int bType() const { return _bookType; }
    unsigned long indexEid() const { return _indexEid; }
    unsigned long lastViewed() const { return _lastViewed; }
    void setLastViewed(unsigned long eid) { _lastViewed = eid; }
    const char* lastSrchQ() const { return _lastSrchQ; }
    int lastSrchI() const { return _lastSrchI; }
    // Entry k of a row of the section table (k below its capacity), 0 past it.
    unsigned long eids(int row, unsigned long k) const;

private:
    JmLibrary* library() const;
    int cancelled() const;
    QvmContextId context() const;
    void postNamed(const char* resource);
    int appendHit(unsigned long eid);
    void freeTables();
    JmStr sectionQuery();

    JmStr _name;
    JmBookShelf* _shlf;
    JmStr _path;
    JmStr _bkTitle;
    JmStr _version;
    JmStr _style;
    JmStr _srchTags;
    JmStr _srchTagsAlias;
    JmStr _srchTagsGran;
    unsigned char _bHidden;
    unsigned char _bSrchRes;
    int _bookType;
    JmStr _qry;
    JmStr _tmp;
    unsigned char _bFromSrch;
    JmStr _chapTag;
    JmStr _titleTag;
    JmStr _indexTag;
    JmStr _glossTag;
    JmStr _granTag;
    unsigned char _bSelected;
    unsigned char _opened;
    std::vector<unsigned long> _eids[3];
    unsigned long _numEids;
    unsigned long _bkItemsFnd;
    std::vector<unsigned long> _hitEids;
    QvmBookId _bId;
    QvmQueryId _qId;
    int _checkedIndex;
    unsigned long _indexEid;
    unsigned long _lastViewed;
    JmStr _lastSrchQ;
    int _lastSrchI;
};

// A shelf's list of books; the shelf owns the books, the list does not.
JM_POINTER_ARRAY(JmBookArray, JmBook*, "JmBook.h")

#pragma GCC visibility pop
#endif
