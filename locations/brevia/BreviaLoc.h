// One place in an online book: library, bookshelf, book, the element it starts at, the title
// path of that element and, where several elements share the title, which one. Element ids
// go stale when a book is rebuilt, so every operation that needs the element first resolves
// the location against the current book (BreviaLocResolve.cpp), once, and caches the result.
#ifndef LOCATIONS_BREVIA_BREVIALOC_H
#define LOCATIONS_BREVIA_BREVIALOC_H

#include <stdint.h>

#include <X11/Intrinsic.h>

#include "locations/framework/InfoLoc.h"
#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "jmds/JmUlongArray.h"
#include "jqr/qvm/qvm.h"
#pragma GCC visibility push(default)

class BreviaLocMgr;

class BreviaLoc : public InfoLoc {
public:
    BreviaLoc(BreviaLocMgr* mgr, JmStr uniqueID, JmStrArray* pointers);
    ~BreviaLoc() override;

    void init(JmStr& libraryName, JmStr& bookName, JmStr& bookShelfName, unsigned long startEid,
              unsigned long endEid, JmStrArray titlePath, int usedLinkSpecs, int seqNum);
    InfoLoc* clone() override;
    bool operator==(InfoLoc& other) override;
    bool operator<(InfoLoc& other) override;
    bool contains(InfoLoc& other) override;
    AttrValArray* rep() override;
    bool initFromRep(AttrValArray& attrs) override;
    JmStr description() override;
    JmStr longDescription() override;
    bool available(JmStr& reason) override;
    void launchView() override;
    void openInline(Widget parent) override;
    void closeInline() override;
    bool isRoot() override;
    InfoLoc* getRootLoc() override;
    void getContainers(InfoLocArray& result) override;
    virtual ResolveType resolve(JmUlongArray* returnEids);
    BreviaLoc& operator=(BreviaLoc& rhs);

    // The inline view: a section of the book in place, with a scroll bar counting elements.
    void scrollTo(unsigned long inEid, int parm);
    void scrollView(unsigned long eId, unsigned char bUpdateToc);
    void adjustScrollbar(unsigned long eId);
    void checkResize();
    QvmViewId viewId() const { return _viewId; }
    Widget vsb() const { return _vsb; }
    long scrollLength() const { return _scrollLength; }
    long viewArea() const { return _viewArea; }
    // The scroll-bar position of element eId.
    long positionOf(unsigned long eId) const;

    // Titles and tree structure.
    void parseTitlePath(JmStr& str);
    JmStr makeTitlePath();
    JmStr quotifyTitle(JmStr& title) { return title; }
    JmStr getRealTitle();
    void fixTitle();
    bool compareEidTitle(unsigned long eid, JmStr& title);
    bool checkTitlePath(unsigned long eid);
    static bool lenientStringEqual(JmStr s1, JmStr s2);
    static void canonicalize(JmStr& s);
    // A title as a location keeps it: '|' and line ends become blanks.
    static JmStr cleanTitle(const char* title);
    QvmBookId getBookId();
    unsigned long realRightSibling(unsigned long eid, QvmBookId bookId);
    unsigned long parentEid(QvmBookId bookId);

    JmStr& libraryName();
    JmStr& bookName() { return _bookName; }
    JmStr& bookShelfName() { return _bookShelfName; }
    unsigned long startEid() const { return _directStartEid; }
    unsigned long endEid() const { return _directEndEid; }
    JmStrArray& titlePath() { return _titlePath; }
    int seqNum() const { return _seqNum; }
    int tryLinkMethod() const { return _usedLinkSpecs; }

protected:
    BreviaLocMgr* _myMgr;
    JmStr _libraryName;
    JmStr _bookShelfName;
    JmStr _bookName;
    uint32_t _directStartEid;
    uint32_t _directEndEid;
    JmStrArray _titlePath;
    int32_t _seqNum;
    int32_t _usedLinkSpecs;
    bool _resolveCached;
    ResolveType _cacheResolve;
    JmUlongArray _cacheAmbigEids;
    bool _availCached;
    bool _cacheAvail;
    JmStr _cacheAvailReason;
    QvmViewId _viewId;
    Widget _vsb;
    long _scrollLength;
    long _viewArea;

private:
    static int checkResizeCB(QvmViewId view, void* data, void*, void*, void*);
    static void checkResizeXtCB(Widget, XtPointer client, XtPointer);
    static void dragCB(Widget, XtPointer client, XtPointer);
    static void incCB(Widget, XtPointer client, XtPointer);
    static void decCB(Widget, XtPointer client, XtPointer);
    static void pgIncCB(Widget, XtPointer client, XtPointer);
    static void pgDecCB(Widget, XtPointer client, XtPointer);
    static void toBottomCB(Widget, XtPointer client, XtPointer);
    static void toTopCB(Widget, XtPointer client, XtPointer);
    void destroyScrollbar();
    bool sameBook(InfoLoc& other);
    JmStr leafTitle();
    // The title tag of the location's book (TITLE unless its book list names another).
    JmStr titleTag();
    ResolveType resolveByTitle(QvmBookId bookId, JmStr& leaf, bool eidSpecified, ResolveType preset,
                               JmUlongArray* returnEids);
    ResolveType chooseCandidate(JmUlongArray& eids, bool eidSpecified, JmUlongArray* returnEids);
    unsigned long titledElement(QvmBookId bookId, unsigned long hit);
    JmStr dumpedTitle(QvmBookId bookId, unsigned long eid);
    bool isTitleElement(QvmBookId bookId, unsigned long eid);
};

#pragma GCC visibility pop
#endif
