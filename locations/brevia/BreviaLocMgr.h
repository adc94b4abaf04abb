// The online-book source: owns the process's book-engine context and the library model built
// on it, the per-book location index of the location database, and the viewer start. Its
// sources are split by area: BreviaLocMgr.cpp (set-up, shelves, zoom, query quoting),
// BreviaLocMgrSearch.cpp (searches) and BreviaLocMgrViewer.cpp (the viewer program).
#ifndef LOCATIONS_BREVIA_BREVIALOCMGR_H
#define LOCATIONS_BREVIA_BREVIALOCMGR_H

#include <string>
#include <vector>

#include "locations/framework/InfoLocMgr.h"
#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "jqr/qvm/qvm.h"

// Declared outside the mark: the glossary view is the module's own.
class BzGlossView;
#pragma GCC visibility push(default)

class BreviaLocDB;
class InfoLocDB;
class JmBook;
class JmImgViewMgr;
class JmLibrary;
class QueryNode;

class BreviaLocMgr : public InfoLocMgr {
public:
    BreviaLocMgr();
    // For managers that share another's engine objects; leaves _ownInit to the caller.
    BreviaLocMgr(JmStr& typeStr, JmStr& desc, char** icon);
    ~BreviaLocMgr() override;

    bool init(InfoLocDB* db) override;
    // Keys: privDir, defaultLib; and, where this system keeps paths as settings, dataDir (the
    // engine's data directory), publicDir and viewer (the program maybeStartBrevia starts).
    bool init(InfoLocDB* db, JmStr& config);
    void shutdown() override;
    InfoLoc* create(JmStr cookie, JmStrArray* pointers, AttrValArray& attrs) override;
    InfoLocArray* search(QueryNode* query, JmStrArray& subsets, int flags, int maxDocs) override;
    InfoLocArray* searchInLocs(QueryNode* query, InfoLocArray locs, JmStrArray& subsets,
                               int flags) override;
    using InfoLocMgr::searchInLocs;
    int searchable() override { return SEARCH_TITLES | SEARCH_FULLTEXT; }
    int viewable() override { return VIEW_LAUNCH | VIEW_INLINE; }
    void cancelSearch(unsigned char on) override;

    InfoLocArray* searchResults(int maxDocs);
    // The title a hit is listed under; the section it stands for, 0 for none, may become the
    // hit itself.
    JmStr sectionTitle(JmBook* book, unsigned long hit, unsigned long* section);
    JmStr makeBreviaQuery(QueryNode* query, unsigned char inTitle);
    static unsigned char isReserved(JmStr& word);
    static JmStr quotifyQuery(JmStr text);

    // Makes sure a viewer runs for this library, starting one when none does.
    void maybeStartBrevia();
    void findRunningBrevias(JmStrArray& libs);
    // The library a viewer serves, from its arguments (the program first): the word after its
    // "-l", whole, blanks and all; the usual library without one; empty when "-l" ends them.
    static JmStr viewerLibrary(const std::vector<std::string>& args);
    // True when two display names name the same X server (screens aside).
    static bool sameDisplay(const JmStr& a, const JmStr& b);
    // True when a viewer of library running serves libPath: the same directory, or one of
    // its ancestors (a prefix ending at "/").
    static bool servesLibrary(const JmStr& running, const JmStr& libPath);

    JmStr defaultShelfPath();
    static void checkDefaultMetaShelf(const JmStr& dir, JmStrArray& list);
    void getDefaultZoom();
    // The default zoom for a screen of these resolutions in dots per inch.
    static double zoomForResolution(int xdpi, int ydpi);
    // The private directory when the configuration names none.
    static JmStr defaultPrivDir();

    // The manager's glossary and reveal window, made on first use and forgotten when it dies.
    BzGlossView* glossView();
    void glossDying();
    BzGlossView* glossViewIfAny() { return _glossView; }

    // The book scripts of links, launches, glossary entries and reveals.
    void registerScripts();
    void processLink(QvmViewId view, unsigned long eid, const char* parm);
    void processLaunch(QvmViewId view, const char* parm);
    // The element a link names: its "root" (or name and value) overridden by its "target".
    static unsigned long linkElement(QvmBookId book, const char* parm);
    // The program word of a launch command: the first word, or the second when the command
    // starts with a blank.
    static JmStr launchWord(const JmStr& cmd);
    static void* linkView(QvmViewId view, void* data, QvmExrefId exref, unsigned long eid,
                          const char* parm);
    static void* launch(QvmViewId view, void* data, QvmExrefId exref, unsigned long eid,
                        const char* parm);
    static void* glossaryView(QvmViewId view, void* data, QvmExrefId exref, unsigned long eid,
                              const char* parm);
    static void* revealView(QvmViewId view, void* data, QvmExrefId exref, unsigned long eid,
                            const char* parm);

    // The online-book manager that owns the engine objects the glossary and help-card
    // sources borrow (the latest one started), or null.
    static BreviaLocMgr* primary();
    // The picture of the online-book kinds.
    static char** breviaIcon();

    QvmContextId qvmId() { return _qvmId; }
    InfoLocDB* locDB() { return _locDB; }
    BreviaLocDB* ildb() { return _ildb; }
    JmLibrary* lib() { return _lib; }
    JmImgViewMgr* imgMgr() { return _imgMgr; }
    JmStr& libPath() { return _libPath; }
    double defaultZoom() { return _defaultZoom; }
    unsigned char breviaStarted() const { return _breviaStarted; }

protected:
    // For the glossary and help-card managers: use the engine objects and library of
    // source, which stays their owner; forgetBorrowed releases this manager's glossary window
    // while the engine is still there and lets go of the borrowed objects without releasing
    // them (false when nothing was borrowed). An owner shutting down makes its borrowers let
    // go first.
    void borrowFrom(BreviaLocMgr* source);
    bool forgetBorrowed();

    JmStr _defaultLib;
    JmStr _libPath;
    QvmContextId _qvmId;
    InfoLocDB* _locDB;
    BreviaLocDB* _ildb;
    JmLibrary* _lib;
    JmImgViewMgr* _imgMgr;
    unsigned char _ownInit;
    double _defaultZoom;
    unsigned char _breviaStarted;
    JmStr _viewer;
    BzGlossView* _glossView;
    BreviaLocMgr* _lender;
    std::vector<BreviaLocMgr*> _borrowers;

private:
    bool createContext(const JmStr& privDir, const JmStr& dataDir, const JmStr& publicDir);
    void readIndex(InfoLocDB* db);
    void fillSubsets();
    JmStr makeQueryText(QueryNode* query, int flags);
    void startViewer();
    static void viewerStarted(void* self, int seen);
};

#pragma GCC visibility pop
#endif
