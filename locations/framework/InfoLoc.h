#ifndef INFOLOC_H
#define INFOLOC_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "jmds/JmTypedArray.h"
#pragma GCC visibility push(default)

// The toolkit's widget handle, declared as the toolkit does, so that the X headers' macros
// stay out of every user of locations.
typedef struct _WidgetRec* Widget;

class AttrValArray;
class InfoLocMgr;
class InfoLoc;

// Lists of locations never own the locations they point to.
JM_POINTER_ARRAY(InfoLocArray, InfoLoc*, "InfoLoc")

// One location of information in one kind of source: the unit every search returns and the
// user opens. Each kind derives its own class; the one-line text form is written here and
// read back by the registry (InfoTypeMgr::makeInfoLoc).
class InfoLoc {
public:
    // The cookie of locations made at run time; never written into a location text.
    static const JmStr DYNAMIC_LOCID;
    // How a location that names an element of a rebuilt document was found again.
    enum ResolveType {
        RESOLVE_NOTFOUND = 0,
        RESOLVE_OK = 1,
        RESOLVE_BROKEN = 2,
        RESOLVE_AMBIGUOUS = 3,
        RESOLVE_CHANGED = 4
    };

    InfoLoc(InfoLocMgr* mgr, JmStr cookie, JmStrArray* pointers);
    InfoLoc(const InfoLoc&) = delete;
    InfoLoc& operator=(const InfoLoc&) = delete;

    virtual ~InfoLoc();
    virtual InfoLoc* clone() = 0;
    virtual InfoLocMgr* mgr();
    virtual bool operator==(InfoLoc& other) = 0;
    virtual bool operator<(InfoLoc& other) = 0;
    virtual bool contains(InfoLoc& other) = 0;
    // A new list of the kind's attributes in the kind's fixed order; the caller owns it.
    virtual AttrValArray* rep() = 0;
    virtual JmStr printRep();
    // False when the list holds an attribute the kind does not know (the rest is taken).
    virtual bool initFromRep(AttrValArray& attributes) = 0;
    virtual JmStr linkTitle();
    virtual JmStr locTitle();
    virtual JmStr description();
    virtual JmStr longDescription();
    virtual bool available(JmStr& why) = 0;
    virtual void launchView() = 0;
    virtual void openInline(Widget parent) = 0;
    virtual void closeInline() = 0;
    virtual bool inlineOpen();
    virtual bool isRoot() = 0;
    virtual InfoLoc* getRootLoc() = 0;
    virtual void getContainers(InfoLocArray& containers) = 0;
    virtual int numHits();
    virtual void setNumHits(int hits);

    JmStr uniqueID() { return _uniqueID; }
    JmStr cookie() { return _uniqueID; }
    const JmStr& cookie() const { return _uniqueID; }
    void cookie(JmStr& cookie) { _uniqueID = cookie; }
    JmStr note() { return _note; }
    void note(JmStr& note) { _note = note; }
    JmStrArray* pointers() { return _pointers; }
    const JmStrArray* pointers() const { return _pointers; }
    void setPointers(JmStrArray* pointers);
    // A copy of the pointer list for the caller, or null when there is none.
    JmStrArray* clonePointers();
    // The link title that the note carries after "LinkTitle=", or the empty text.
    JmStr checkNoteTitle();

protected:
    InfoLocMgr* _mgr;
    JmStr _uniqueID;
    JmStrArray* _pointers;
    bool _inlineOpen;
    int _numHits;
    JmStr _note;
};

#pragma GCC visibility pop
#endif
