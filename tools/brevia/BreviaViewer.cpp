#include "tools/brevia/BreviaViewer.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/StringDefs.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/shlf.h"
#include "generated/err_numbers.h"
#include "locations/brevia/BreviaRequest.h"
#include "locations/brevia/uxtBroker.h"
#include "locations/media/JmImgViewMgr.h"
#include "platform/wf/WfQuitOnSignals.h"
#include "platform/wf/WfSelectionHolder.h"

namespace {

// A name a request gives as a box shows it: any client of the display may write a request,
// with a name of megabytes.
std::string shown(const std::string& name)
{
    return ERRshown(name.c_str(), ERR_SHOWN_MAX);
}

const char kShelves[] = "/KWB_bookshelves";
// A frame with a menu bar, the book's contents and a search panel; its last view closes the
// book.
const long kViewFlags =
    QVM_VIEW_WITH_MENUBAR | QVM_VIEW_OF_BOOK | QVM_VIEW_WITH_TOC | QVM_VIEW_WITH_SEARCH;
bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The element an "idmatch(...)" names: an element number, or the value of an ID attribute;
// the book's first element when it names none of the book's.
unsigned long elementOf(QvmBookId book, const std::string& id)
{
    unsigned long last = QVMgetLastElement(book, 1);
    unsigned long element = 0;
    if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos)
        element = strtoul(id.c_str(), nullptr, 10);
    else if (!id.empty())
        element = QVMgetElement(book, "ID", id.c_str());
    return element >= 1 && element <= last ? element : 1;
}

QvmViewId firstView(QvmContextId context)
{
    QvmViewId first = nullptr;
    _Ilist* books = QVMstartBookSequence(context);
    while (!first) {
        QvmBookId book = QVMnextBookSequence(books);
        if (!book)
            break;
        _Ilist* views = QVMstartViewSequence(book);
        first = QVMnextViewSequence(views);
        QVMdestroyViewSequence(views);
    }
    QVMdestroyBookSequence(books);
    return first;
}

} // namespace

BreviaViewer::BreviaViewer(Widget shell, const std::string& library)
    : _shell(shell), _display(XtDisplay(shell)), _library(library), _context(nullptr),
      _media(nullptr), _notices(XtWidgetToApplicationContext(shell)),
      _selection(XInternAtom(_display, "KWB_BREVIA", False)),
      _request(XInternAtom(_display, "KWB_BREVIA_REQUEST", False)), _carrying(false), _quit(false),
      _checks(OSchecksNew())
{
    OSchecksUse(_checks);
}

BreviaViewer::~BreviaViewer()
{
    // The media windows still open go before the context their views belong to.
    if (_media)
        _media->closeBook(nullptr);
    delete _media;
    if (_context)
        QVMdestroyContext(_context);
    OSchecksUse(nullptr);
    OSchecksFree(_checks);
}

std::string BreviaViewer::shelfDatabases(const std::string& library)
{
    std::string folder = library + kShelves;
    std::vector<std::string> shelves;
    if (DIR* dir = opendir(folder.c_str())) {
        while (struct dirent* entry = readdir(dir))
            if (BreviaRequest::plainName(entry->d_name) &&
                isDirectory(folder + "/" + entry->d_name))
                shelves.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    std::sort(shelves.begin(), shelves.end());
    // Each shelf is shown by its own name, not by the path that holds it.
    std::string joined;
    for (const std::string& shelf : shelves)
        SHLFappend(joined, shelf.c_str(), shelf.c_str() + folder.size() + 1);
    return joined;
}

void BreviaViewer::trustShelf(const std::string& database)
{
    _trusted.push_back(database);
}

bool BreviaViewer::databaseOf(const std::string& shelf, std::string* database) const
{
    return BreviaRequest::shelfDatabase(shelf, _library, _trusted, database);
}

bool BreviaViewer::start(const std::string& dataDir, const std::string& privateDir,
                         const std::string& publicDir)
{
    XtAppContext app = XtWidgetToApplicationContext(_shell);
    // The engine's windows read the navigator's menu files and resources.
    _context = QVMnewContextFromX("vordix", "Vordix", dataDir.c_str(), privateDir.c_str(),
                                  publicDir.c_str(), QVM_FRAME_MODE, _display, app);
    if (!_context) {
        fprintf(stderr, "brevia: the book engine cannot start (data folder %s)\n", dataDir.c_str());
        return false;
    }
    _notices.listen(_context);
    _media = new JmImgViewMgr(_context);
    std::string databases = shelfDatabases(_library);
    if (QVMcreateMainWindow(_context, "brevia", nullptr, databases.c_str(), onQuit, this) != 0) {
        fprintf(stderr, "brevia: the library window cannot be made\n");
        return false;
    }
    XtAddEventHandler(_shell, PropertyChangeMask, True, onEvent, this);
    XSetSelectionOwner(_display, _selection, XtWindow(_shell), CurrentTime);
    if (XGetSelectionOwner(_display, _selection) != XtWindow(_shell)) {
        fprintf(stderr, "brevia: the viewer's selection cannot be taken\n");
        return false;
    }
    QVMmapMainWindow(_context);
    return true;
}

bool BreviaViewer::handOverToRunning()
{
    WfSelectionHolder holder = WfSelectionHolder::of(_display, _selection);
    Window other = holder.window;
    if (other == None)
        return false;
    // Any client of the display may take the selection: only a viewer of the user's is asked,
    // and this one serves the display otherwise.
    if (!holder.isOurs()) {
        fprintf(stderr, "brevia: KWB_BREVIA is held by %s, not by a viewer of this user's\n",
                holder.describe().c_str());
        return false;
    }
    char* text = KWBBreviaRequestText("library", "", "", "", "", 0);
    if (!text)
        return false;
    XChangeProperty(_display, other, _request, _request, 8, PropModeAppend,
                    reinterpret_cast<unsigned char*>(text), static_cast<int>(strlen(text) + 1));
    free(text);
    XSync(_display, False);
    fprintf(stderr, "brevia: a viewer serves this display already; its library window is shown\n");
    return true;
}

// A viewer ended by its user or the session leaves as it does on Quit, so that the engine
// context removes its log from the private folder.
void BreviaViewer::onQuitSignal(void* self)
{
    static_cast<BreviaViewer*>(self)->_quit = true;
}

void BreviaViewer::run()
{
    XtAppContext app = XtWidgetToApplicationContext(_shell);
    WfQuitOnSignals(app, onQuitSignal, this);
    // The window manager closing the last window leaves the viewer as File > Quit does: it has
    // no other way to be quit from the screen.
    while (!_quit) {
        XtAppProcessEvent(app, XtIMAll);
        if (QVMlastWindowClosed(_context))
            _quit = true;
    }
}

int BreviaViewer::onQuit(QvmContextId, void* self, void*, void*, void*, void*)
{
    static_cast<BreviaViewer*>(self)->_quit = true;
    return 0;
}

void BreviaViewer::onEvent(Widget, XtPointer self, XEvent* event, Boolean*)
{
    auto* viewer = static_cast<BreviaViewer*>(self);
    switch (event->type) {
    case PropertyNotify:
        if (event->xproperty.atom == viewer->_request && event->xproperty.state == PropertyNewValue)
            viewer->readRequest();
        break;
    case SelectionRequest:
        viewer->refuseConversion(&event->xselectionrequest);
        break;
    case SelectionClear:
        // Another viewer took the selection: requests go there now; the books shown here
        // stay until the user closes them.
        if (event->xselectionclear.selection == viewer->_selection)
            fprintf(stderr, "brevia: another viewer took over the requests\n");
        break;
    default:
        break;
    }
}

// The selection only marks the viewer; it has nothing to convert.
void BreviaViewer::refuseConversion(XSelectionRequestEvent* request)
{
    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request->requestor;
    reply.xselection.selection = request->selection;
    reply.xselection.target = request->target;
    reply.xselection.property = None;
    reply.xselection.time = request->time;
    XSendEvent(_display, request->requestor, False, NoEventMask, &reply);
}

// Each request of the property is carried out; one that cannot be read does not stop the rest.
void BreviaViewer::readRequest()
{
    std::string text;
    if (!BreviaRequest::take(_display, XtWindow(_shell), _request, &text)) {
        fprintf(stderr, "brevia: a request that cannot be read was ignored\n");
        return;
    }
    size_t unreadable = 0;
    for (const BreviaRequest& request : BreviaRequest::parseAll(text, &unreadable))
        _queued.push_back(request);
    for (; unreadable > 0; unreadable--)
        fprintf(stderr, "brevia: a request that cannot be read was ignored\n");
    if (!_carrying)
        carryOutQueued();
}

void BreviaViewer::carryOutQueued()
{
    _carrying = true;
    while (!_queued.empty()) {
        BreviaRequest request = _queued.front();
        _queued.pop_front();
        handle(request);
    }
    _carrying = false;
}

void BreviaViewer::handle(const BreviaRequest& request)
{
    if (request.command == "view")
        openBook(request);
    else if (request.command == "library")
        QVMmapMainWindow(_context);
    else if (request.command == "init")
        QVMupdateColWin(QVMinqDefaultColWin(_context), "");
    else if (request.command == "closeviewers")
        closeViews();
    else
        fprintf(stderr, "brevia: unknown request \"%s\" ignored\n", request.command.c_str());
}

void BreviaViewer::openBook(const BreviaRequest& request)
{
    std::string database;
    if (!databaseOf(request.shelf, &database)) {
        QVMerrorBox(_context, BREVIA_ERR_FOREIGN_SHELF, shown(request.shelf).c_str());
        return;
    }
    // Style sheets hold scripts: only the book's own sheets, by plain name, are taken.
    if (!BreviaRequest::plainName(request.book) ||
        (!request.style.empty() && !BreviaRequest::plainName(request.style))) {
        QVMerrorBox(_context, QVM_ERR_CANNOT_OPEN_BOOK, shown(request.book).c_str());
        return;
    }
    const char* db = database.empty() ? nullptr : database.c_str();
    QvmBookId book = QVMgetBook(_context, db, request.book.c_str());
    if (!book) {
        book = QVMnewBook(_context, db, request.book.c_str(), nullptr, nullptr, QVM_BOOK_SHAREABLE);
        // Titled as the library window titles it, not by its file name.
        QVMsetListedBookAlias(book);
    }
    if (!book) {
        QVMerrorBox(_context, QVM_ERR_CANNOT_OPEN_BOOK, shown(request.book).c_str());
        return;
    }
    std::string sheet =
        request.style.empty() ? QVMlookupString(_context, WIN_MSG_KIND_FULLTEXT, 1) : request.style;
    QvmViewId view =
        QVMgetView(_context, QVMinqBookDbase(book), QVMinqBookName(book), sheet.c_str(), 1);
    if (!view)
        view = QVMnewView(book, "brevia", nullptr, sheet.c_str(), 1, nullptr, nullptr, kViewFlags);
    if (!view) {
        QVMerrorBox(_context, QVM_ERR_CANNOT_OPEN_BOOK, shown(request.book).c_str());
        return;
    }
    QVMmapView(view);
    QVMscrollView(view, elementOf(book, request.idmatch()), 0);
    QVMraiseView(view);
}

// Closing a book's last view may close the book and its other views with it: the walk starts
// again after each view closed.
void BreviaViewer::closeViews()
{
    while (QvmViewId view = firstView(_context))
        QVMdestroyView(view);
}
