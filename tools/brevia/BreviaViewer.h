// The online-book viewer: an engine context in frame-window mode whose main window lists the
// books of one library's shelves, and which owns the display's selection "KWB_BREVIA". Other
// programs write a request into the property "KWB_BREVIA_REQUEST" of the selection owner's
// window, each ending in its NUL and appended to those already there; the viewer reads them,
// deletes the property and carries them out in order: "view" opens the book at the
// element named by its "idmatch(...)" attribute, "library" shows the library window, "init"
// reads the library again, "closeviewers" closes every book view.
#ifndef TOOLS_BREVIA_BREVIAVIEWER_H
#define TOOLS_BREVIA_BREVIAVIEWER_H

#include <X11/Intrinsic.h>

#include <deque>
#include <string>
#include <vector>

#include "jqr/qvm/qvm.h"
#include "locations/brevia/BreviaRequest.h"
#include "tools/brevia/BreviaNotices.h"

struct _OSchecks;

class JmImgViewMgr;

class BreviaViewer {
public:
    // library: the folder whose "KWB_bookshelves" holds the shelves; shell: a realized,
    // unmapped shell of the application whose window receives the requests.
    BreviaViewer(Widget shell, const std::string& library);
    ~BreviaViewer();
    BreviaViewer(const BreviaViewer&) = delete;
    BreviaViewer& operator=(const BreviaViewer&) = delete;

    // Makes the context and the main window and takes the selection; false with a message on
    // standard error when that fails.
    bool start(const std::string& dataDir, const std::string& privateDir,
               const std::string& publicDir);
    // When another viewer serves the display already: asks it to show its library window and
    // says so on standard error, true. Two viewers would each take the requests from the
    // other, and the navigator would start a third when the second ends.
    bool handOverToRunning();
    // Handles events until the user quits.
    void run();
    void handle(const BreviaRequest& request);

    // The databases of the library's shelves, joined by ';', each as "PATH=NAME" with the
    // shelf's name to show.
    static std::string shelfDatabases(const std::string& library);
    // Also takes absolute shelves in this database (from the viewer's command line).
    void trustShelf(const std::string& database);
    // The database a request's shelf names: a shelf of the library by its plain name, or a
    // database of the library or a trusted one given by its absolute path (as links send
    // it); empty for the book database list (no shelf), and false for anything else.
    bool databaseOf(const std::string& shelf, std::string* database) const;

private:
    // The book a request names, opened under the checks of that request alone.
    void openBook(const BreviaRequest& request);
    void closeViews();
    void readRequest();
    void carryOutQueued();
    void refuseConversion(XSelectionRequestEvent* event);
    static void onEvent(Widget, XtPointer self, XEvent* event, Boolean*);
    static int onQuit(QvmContextId, void* self, void*, void*, void*, void*);
    static void onQuitSignal(void* self);

    Widget _shell;
    Display* _display;
    std::string _library;
    std::vector<std::string> _trusted;
    QvmContextId _context;
    // Opens the books' figures: pictures, plots, sound clips, movies and scenes.
    JmImgViewMgr* _media;
    // Outlives the context, whose destruction may still report.
    BreviaNotices _notices;
    Atom _selection;
    Atom _request;
    // Requests read while another is carried out (opening a book pumps events), kept to be
    // carried out after it, in the order they came.
    std::deque<BreviaRequest> _queued;
    bool _carrying;
    bool _quit;
    // The shelves the requests named, checked as each request opens its book and in use for as
    // long as the viewer runs: what a book opens later (its index for a search, its figures)
    // stays in the shelf checked, not only what it opens at first.
    _OSchecks* _checks;
};

#endif
