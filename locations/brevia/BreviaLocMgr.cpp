/*
 * Sets up and takes down the engine context, library model and location index behind the online
 * books, and works out shelf paths, the zoom and quoted queries. Set-up reads the settings, makes
 * the context and builds the library on it; a missing index does not make it fail. Other managers
 * may borrow the finished objects: the lender lists them and, when it shuts down, has them let go
 * before it releases its own. The context goes only after the windows and library that use it.
 */
#include "locations/brevia/BreviaLocMgr.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Intrinsic.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "locations/framework/AttrValArray.h"
#include "locations/framework/InfoLocDB.h"
#include "locations/books/JmBookShelf.h"
#include "locations/books/JmLibrary.h"
#include "locations/books/JmShelfList.h"
#include "locations/brevia/BreviaLoc.h"
#include "locations/brevia/BreviaLocDB.h"
#include "locations/brevia/BzGlossView.h"
#include "locations/brevia/uxtBroker.h"
#include "locations/media/JmImgViewMgr.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfSimpleWindow.h"

#include "locations/brevia/breviaicon.xpm"

namespace {

const char kDefaultLib[] = "/usr/share/Brevia/library";
const char kDataDir[] = "/usr/lib/Brevia/data";
const char kPublicDir[] = "/var/share/Brevia/jqrpub";
const char kViewer[] = "/usr/sbin/uxt";

// The manager whose init last succeeded. Its shutdown leaves null here, even if an earlier manager
// still runs.
BreviaLocMgr* primaryMgr = nullptr;

JmStr orDefault(const JmStr& value, const char* fallback)
{
    return value.length() > 0 ? value : JmStr(fallback);
}

} // namespace

BreviaLocMgr::BreviaLocMgr()
    : InfoLocMgr("Brevia", "ULMO BreVia book", const_cast<char**>(breviaicon)),
      _defaultLib(kDefaultLib), _qvmId(nullptr), _locDB(nullptr), _ildb(nullptr), _lib(nullptr),
      _imgMgr(nullptr), _ownInit(1), _defaultZoom(0.97), _breviaStarted(0), _viewer(kViewer),
      _glossView(nullptr), _lender(nullptr)
{
    getDefaultZoom();
}

BreviaLocMgr::BreviaLocMgr(JmStr& typeStr, JmStr& desc, char** icon)
    : InfoLocMgr(typeStr, desc, icon), _defaultLib(kDefaultLib), _qvmId(nullptr), _locDB(nullptr),
      _ildb(nullptr), _lib(nullptr), _imgMgr(nullptr), _ownInit(0), _defaultZoom(0.97),
      _breviaStarted(0), _viewer(kViewer), _glossView(nullptr), _lender(nullptr)
{
    getDefaultZoom();
}

BreviaLocMgr::~BreviaLocMgr()
{
    KWBBreviaCancelWaits(this);
    BreviaLocMgr::shutdown();
}

bool BreviaLocMgr::init(InfoLocDB* db)
{
    JmStr empty;
    return init(db, empty);
}

// HOME wins, then the password entry, then a literal "~", which is not expanded here. A HOME of
// /home/user gives /home/user/.jqrpriv.
JmStr BreviaLocMgr::defaultPrivDir()
{
    const char* home = getenv("HOME");
    JmStr dir(home ? home : "");
    if (dir.length() == 0) {
        // The password entry of the effective user stands in for a login-name lookup.
        struct passwd* entry = getpwuid(geteuid());
        dir = entry && entry->pw_dir ? entry->pw_dir : "~";
    }
    dir.append("/.jqrpriv");
    return dir;
}

bool BreviaLocMgr::init(InfoLocDB* db, JmStr& config)
{
    AttrValArray* attrs = parseAttrVals(config);
    auto value = [&](const char* key) {
        JmStr name(key);
        return findAttr(*attrs, name);
    };
    JmStr privDir = value("privDir");
    if (privDir.length() == 0)
        privDir = defaultPrivDir();
    _defaultLib = orDefault(value("defaultLib"), kDefaultLib);
    _libPath = _defaultLib;
    JmStr dataDir = orDefault(value("dataDir"), kDataDir);
    JmStr publicDir = orDefault(value("publicDir"), kPublicDir);
    _viewer = orDefault(value("viewer"), kViewer);
    delete attrs;

    // The library, image manager and scripts below all need the context, so without one init stops
    // before making them.
    if (!createContext(privDir, dataDir, publicDir)) {
        shutdown();
        return false;
    }
    if (db)
        readIndex(db);
    if (theApplication)
        KWBBreviaInit(theApplication->display(), theApplication->appContext());
    else
        KWBBreviaInit(nullptr);
    // Without BREVIAROOT the broker looks for the viewer in the configured viewer's folder.
    const char* viewer = static_cast<char*>(_viewer);
    // "/usr/sbin/uxt" gives "/usr/sbin"; a bare program name has no folder and gives null.
    const char* slash = strrchr(viewer, '/');
    KWBBreviaSetRoot(slash ? std::string(viewer, slash).c_str() : nullptr);
    _lib = new JmLibrary();
    JmStr shelves = defaultShelfPath();
    _lib->init(_qvmId, _libPath, shelves, 1);
    _imgMgr = new JmImgViewMgr(_qvmId);
    fillSubsets();
    registerScripts();
    // Set near the end, so that primary() hands out a manager whose library and image manager
    // already exist.
    primaryMgr = this;
    _initialized = true;
    return true;
}

bool BreviaLocMgr::createContext(const JmStr& privDir, const JmStr& dataDir, const JmStr& publicDir)
{
    // Without the engine's data directory no context can be made; asking the engine anyway
    // would print its error at every start of a navigator that has no online books.
    struct stat info;
    if (!theApplication || stat(dataDir, &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    QvmGui gui = {theApplication->display(), theApplication->appContext(), nullptr};
    char** argv = theApplication->argv();
    const char* name = argv && argv[0] ? argv[0] : "vordix";
    _qvmId = QVMnewContextFromGUI(name, "Znvord", dataDir, privDir, publicDir, 0, &gui);
    return _qvmId != nullptr;
}

void BreviaLocMgr::readIndex(InfoLocDB* db)
{
    _locDB = db;
    _ildb = new BreviaLocDB(this);
    std::string why;
    if (!_ildb->init(db->dbName(), &why)) {
        // A library need not have the books' index, so its absence is only noted on the
        // terminal; one there but unreadable is told in the box as well.
        if (errno != ENOENT)
            db->refused(why);
        else
            fprintf(stderr, "%s\n", why.c_str());
        // The index and its database go together: after a failure both are null, and init carries
        // on without them.
        delete _ildb;
        _ildb = nullptr;
        _locDB = nullptr;
    }
}

// Ids and descriptions are parallel arrays, so a shelf is added to both or to neither. "Guides"
// gives the id "Guides" and the description "Guides bookshelf"; "Help" is left out.
void BreviaLocMgr::fillSubsets()
{
    _subsetIDs.removeAll();
    _subsetDescs.removeAll();
    for (int i = 0; i < _lib->bookShelfsLen(); i++) {
        JmStr title(_lib->bookShelfs(i)->shlfTitle());
        if (title == JmStr("Help"))
            continue;
        _subsetIDs.append(title);
        _subsetDescs.append(title | " bookshelf");
    }
}

BreviaLocMgr* BreviaLocMgr::primary()
{
    return primaryMgr;
}

// An earlier loan is ended first, so that this manager is not listed twice. The location index is
// not lent, and _initialized stays false for the caller to set.
void BreviaLocMgr::borrowFrom(BreviaLocMgr* source)
{
    forgetBorrowed();
    _ownInit = 0;
    _lender = source;
    source->_borrowers.push_back(this);
    _qvmId = source->_qvmId;
    _locDB = source->_locDB;
    _lib = source->_lib;
    _imgMgr = source->_imgMgr;
    _ildb = nullptr;
    _defaultLib = source->_libPath;
    _libPath = source->_libPath;
    _subsetIDs.removeAll();
    _subsetDescs.removeAll();
}

bool BreviaLocMgr::forgetBorrowed()
{
    _initialized = false;
    if (_ownInit)
        return false;
    delete _glossView;
    _lender->_borrowers.erase(
        std::find(_lender->_borrowers.begin(), _lender->_borrowers.end(), this));
    _lender = nullptr;
    _qvmId = nullptr;
    _locDB = nullptr;
    _ildb = nullptr;
    _lib = nullptr;
    _imgMgr = nullptr;
    // With the engine pointers null, a later shutdown can take the owner's path and finds no
    // borrowed object to release.
    _ownInit = 1;
    return true;
}

char** BreviaLocMgr::breviaIcon()
{
    return const_cast<char**>(breviaicon);
}

void BreviaLocMgr::shutdown()
{
    _initialized = false;
    if (primaryMgr == this)
        primaryMgr = nullptr;
    if (!_ownInit)
        return;
    // forgetBorrowed is what takes a manager off this list, so a borrower's shutdown has to call
    // it or the loop does not end. The last one is fetched anew each time because the list
    // shrinks.
    while (!_borrowers.empty())
        _borrowers.back()->shutdown();
    // Media windows hold engine graphics and views of the context that goes below.
    if (_imgMgr)
        _imgMgr->closeBook(nullptr);
    delete _imgMgr;
    _imgMgr = nullptr;
    delete _glossView;
    // The library was initialised with the context, so it goes first. _locDB is not deleted here,
    // as it was handed in through init.
    if (_lib) {
        _lib->reallyClose();
        delete _lib;
        _lib = nullptr;
    }
    if (_qvmId) {
        QVMdestroyContext(_qvmId);
        _qvmId = nullptr;
    }
    delete _ildb;
    _ildb = nullptr;
}

InfoLoc* BreviaLocMgr::create(JmStr cookie, JmStrArray* pointers, AttrValArray& attrs)
{
    BreviaLoc* loc = new BreviaLoc(this, cookie, pointers);
    loc->initFromRep(attrs);
    return loc;
}

// Adds the entries of dir, whatever their kind, unless list already has them. A dir that cannot be
// opened adds nothing, which is how defaultShelfPath passes over plain files.
void BreviaLocMgr::checkDefaultMetaShelf(const JmStr& dir, JmStrArray& list)
{
    DIR* d = opendir(dir);
    if (!d)
        return;
    while (struct dirent* entry = readdir(d)) {
        JmStr name(entry->d_name);
        if (name == JmStr(".") || name == JmStr(".."))
            continue;
        JmStr path = dir | "/" | name;
        if (list.find(path) < 0)
            list.append(path);
    }
    closedir(d);
}

// Collects the paths two levels below _libPath, such as library/guides/admin, so _libPath must be
// set first. They come in readdir's order, unsorted.
JmStr BreviaLocMgr::defaultShelfPath()
{
    JmStrArray list;
    DIR* d = opendir(_libPath);
    if (d) {
        while (struct dirent* entry = readdir(d)) {
            JmStr name(entry->d_name);
            if (name == JmStr(".") || name == JmStr(".."))
                continue;
            checkDefaultMetaShelf(_libPath | "/" | name, list);
        }
        closedir(d);
    }
    return jmJoinShelves(list);
}

// Both resolutions must be under 80 for the larger zoom: 75 by 75 gives 1.22, 75 by 100 gives
// 0.97.
double BreviaLocMgr::zoomForResolution(int xdpi, int ydpi)
{
    return xdpi < 80 && ydpi < 80 ? 1.22 : 0.97;
}

// The constructors call this, so a manager made before the main window keeps 0.97 unless it is
// called again.
void BreviaLocMgr::getDefaultZoom()
{
    _defaultZoom = 0.97;
    WfSimpleWindow* main = theApplication ? theApplication->mainWindow() : nullptr;
    if (!main || !main->baseWidget())
        return;
    Screen* screen = XtScreen(main->baseWidget());
    // Pixels divided by inches of 25.4 mm: 1280 pixels over 325 mm is about 100 dots per inch.
    float xres = WidthOfScreen(screen) / (WidthMMOfScreen(screen) / 25.4f);
    float yres = HeightOfScreen(screen) / (HeightMMOfScreen(screen) / 25.4f);
    _defaultZoom = zoomForResolution(static_cast<int>(xres), static_cast<int>(yres));
}

// Makes the text one quoted phrase. Inner quotes go, and so does a dot that ends a word, while a
// dot inside one stays: See "fig. 2.1". becomes "See fig 2.1". Empty text gives just the pair of
// quotes.
JmStr BreviaLocMgr::quotifyQuery(JmStr text)
{
    JmStr quoted("\"");
    unsigned int n = text.length();
    for (unsigned int i = 0; i < n; i++) {
        char c = text[i];
        if (c == '"')
            continue;
        if (c == '.') {
            // The end of the text reads as a null character, so a final dot is dropped too; ..5
            // becomes .5.
            char after = i + 1 < n ? text[i + 1] : '\0';
            if (after == '\0' || after == '.' || after == '"' || after == ' ' || after == '\t')
                continue;
        }
        quoted.append(c);
    }
    quoted.append('"');
    return quoted;
}
