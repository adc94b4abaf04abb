// Collection (library) windows: the main window of a reader application, the list of the
// context's collection windows (newest first), their messages and their close and quit hooks.
// The QVM handle of a collection window is the window itself.
#include <limits.h>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "jqr/bwin/Bwin.h"
#include "jqr/ftwin/Ftwin.h"
#include "jqr/qvm/qvm_book.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// Indexes into the context's appCallbacks. Kinds 1 and 17 are list kinds, the others here hold one
// callback.
enum { KIND_QUIT = 1, KIND_APPLICATION = 4, KIND_OPEN_BOOK = 5, KIND_QUERY = 13 };
enum { KIND_LIBWIN_MADE = 17, KIND_LIBWIN_HOOK = 18 };
enum { LIBWIN_NO_MEMORY = 4, LIBWIN_NO_CONTEXT = 150 };
enum { LIBRARY_OPEN_FLAGS = 0x10003 };
// The window methods answer 8 for a short buffer, callers of the QVM functions get 15;
// windowAnswer translates.
enum { ANSWER_TOO_SMALL = 8, QVM_ANSWER_TOO_SMALL = 15 };
const char DEFAULT_NAME[] = "lexora";

Bwin* asBwin(_QvmColWin* window)
{
    return reinterpret_cast<Bwin*>(window);
}

_QvmColWin* asColWin(Bwin* window)
{
    return reinterpret_cast<_QvmColWin*>(window);
}

_QvmContext* contextOf(Bwin* window)
{
    return window ? static_cast<_QvmContext*>(window->_clientData) : nullptr;
}

// New windows go in with ILISTaddF, at the front, so the first entry is the newest. Null covers a
// missing context as well as a missing list, which lets callers skip their own context test.
Bwin* newestColWin(_QvmContext* context)
{
    return context && context->colWins ? static_cast<Bwin*>(ILISTinqDataF(context->colWins))
                                       : nullptr;
}

// The window methods take short sizes. A plain cast would turn 40000 into -25536; here it becomes
// 32767, and -5 becomes 0.
short shortSize(int size)
{
    return (short)(size < 0 ? 0 : size > SHRT_MAX ? SHRT_MAX : size);
}

int windowAnswer(int result)
{
    return result == 0 ? 0 : result == ANSWER_TOO_SMALL ? QVM_ANSWER_TOO_SMALL : -1;
}

// Without a frame window closing a collection window quits the application; a host that
// registered no quit callback keeps running, and then only the window goes.
void closeHook(void* data)
{
    auto* window = static_cast<Bwin*>(data);
    _QvmContext* context = contextOf(window);
    // This count and the -1 below must stay paired, so the function has no early return between
    // them.
    _QVMwindowDispatch(1);
    // Evaluated left to right: quitting is tried only with a context and no frame window, and a
    // result of 0 from it leaves the window alone here.
    if (!context || context->frameWindow || _QVMhandleQuitAll(context) != 0)
        _QVMhandleBwinClose(window);
    _QVMwindowDispatch(-1);
}

void openLibraryBook(Bwin* window, _QvmContext* context, const char* database, const char* name,
                     const char* query)
{
    _QvmBook* book = _QVMgetBook(context, database, name);
    const char* alias = window->getBookAlias(name);
    // A registered callback takes over both opening and raising. It gets the query as its last
    // argument, because book is not looked up again afterwards: the query below runs only for a
    // book that was open before the call.
    if (context->appCallbacks[KIND_OPEN_BOOK].callback)
        _QVMcallApplicationCallback(context, KIND_OPEN_BOOK, (void*)database, (void*)name,
                                    (void*)alias, (void*)query);
    else if (book)
        _QVMraiseAllViews(book);
    else
        book = _QVMnewBook(context, database, name, alias, LIBRARY_OPEN_FLAGS, 1);
    if (!book || !query || !*query)
        return;
    const char* sheet = QVMlookupString(context, WIN_MSG_KIND_FULLTEXT, 1);
    _QvmView* view = _QVMgetView(context, database, name, sheet, 1);
    // A view without a frame has nothing to run the query in.
    if (view && view->frame)
        view->frame->forceStandardQuery(query);
}

void closeLibraryBook(_QvmContext* context, const char* database, const char* name)
{
    _QvmBook* book = _QVMgetBook(context, database, name);
    if (!book) {
        _QVMerrorBox(context, QVM_ERR_BOOK_NOT_OPEN, name ? name : "");
        return;
    }
    // The book's callback 0 replaces the destruction, so with one set the book stays until the
    // host destroys it.
    _QvmBookCallback& close = book->bookCallbacks[0];
    if (close.callback)
        close.callback(book, close.data, nullptr, nullptr);
    else
        _QVMdestroyBook(book, 1);
}

void menuCommand(Bwin* window, _QvmContext* context, int item)
{
    switch (item) {
    case BWIN_NEW_JOURNAL:
    case BWIN_OPEN_JOURNAL:
        // Both journal items share the call; the flag is 1 for the open item and 0 for the new
        // one.
        QVMshowHistWindow(context, item == BWIN_OPEN_JOURNAL);
        break;
    case BWIN_ABOUT:
        _QVMshowAboutBox(context);
        break;
    case BWIN_MESSAGE_LOG:
        QVMshowErrorWindow(context);
        break;
    case BWIN_QUIT:
        _QVMquitCommand(context);
        break;
    case BWIN_NO_COMMAND:
        // Closes this one window, where the quit item goes through the context. The window may be
        // gone on return, so nothing after this call may use it.
        _QVMhandleBwinClose(window);
        break;
    default:
        break;
    }
}

void handleBwin(Bwin* window, BwinMessage message, void* a, void* b, void* c)
{
    _QvmContext* context = contextOf(window);
    if (!context)
        return;
    switch (message) {
    case BWIN_MSG_ITEM:
        // The item number travels in the pointer b itself and is cast back through intptr_t; b
        // must not be dereferenced for this message.
        menuCommand(window, context, (int)(intptr_t)b);
        break;
    case BWIN_MSG_OPEN:
        openLibraryBook(window, context, static_cast<const char*>(a), static_cast<const char*>(b),
                        static_cast<const char*>(c));
        break;
    case BWIN_MSG_CLOSE:
        closeLibraryBook(context, static_cast<const char*>(a), static_cast<const char*>(b));
        break;
    case BWIN_MSG_HELP:
        _QVMshowHelpOn(context, static_cast<const char*>(a));
        break;
    case BWIN_MSG_APPLICATION:
        _QVMcallApplicationCallback(context, KIND_APPLICATION, a, nullptr, nullptr, nullptr);
        break;
    case BWIN_MSG_QUERY:
        // The callback's first argument is the window, not the message's a, so the host learns
        // which collection window asked.
        _QVMcallApplicationCallback(context, KIND_QUERY, window, b, c, nullptr);
        break;
    default:
        break;
    }
}

} // namespace

// The work sits in handleBwin so that its early return for a window without a context still
// reaches the matching -1.
void _QVMhandleBwin(Bwin* window, int message, void* a, void* b, void* c)
{
    _QVMwindowDispatch(1);
    handleBwin(window, (BwinMessage)message, a, b, c);
    _QVMwindowDispatch(-1);
}

// Answers 0 when done, 150 without a context, and 4 when there is no display or the window cannot
// be made or registered. On each failure *out is null.
int _QVMcreateLibwin(_QvmContext* context, Bwin** out, const char* databases, const char* name,
                     const char* title, char map)
{
    if (out)
        *out = nullptr;
    if (!context)
        return LIBWIN_NO_CONTEXT;
    // A host hook takes the place of the window. It sees the arguments as given, before the
    // defaults below, and the answer is 0 with *out still null, so a caller that needs the window
    // must test *out and not only the result.
    if (context->appCallbacks[KIND_LIBWIN_HOOK].callback) {
        _QVMcallApplicationCallback(context, KIND_LIBWIN_HOOK, (void*)name, (void*)title,
                                    (void*)databases, nullptr);
        return 0;
    }
    if (!context->pg)
        return LIBWIN_NO_MEMORY;
    if (!databases)
        databases = context->bookDatabases;
    if (!title)
        title = QVMlookupString(context, QVM_MSG_LIBRARY_TITLE, 1);
    BwinCallback owner = [](Bwin* window, BwinMessage message, void* a, void* b, void* c) {
        _QVMhandleBwin(window, message, a, b, c);
    };
    auto* window = new Bwin(context->pg, context->frameWindow, name ? name : DEFAULT_NAME, title,
                            owner, context);
    // A constructor has no result to test, so a null shell is the sign that the window was not
    // made.
    if (!window->shell) {
        delete window;
        return LIBWIN_NO_MEMORY;
    }
    if (!context->colWins)
        context->colWins = ILISTnew(0, 1, nullptr, nullptr);
    // The order matters: the window joins the list first, then gets its menu owner. If either step
    // fails it leaves the list before the delete, or the list would keep a dangling pointer.
    if (!context->colWins || !ILISTaddF(context->colWins, nullptr, window) ||
        !_QVMattachMenuOwner(window, QVM_WINDOW_COLLECTION, asColWin(window), context)) {
        if (context->colWins)
            ILISTdelByData(context->colWins, window);
        delete window;
        return LIBWIN_NO_MEMORY;
    }
    window->setDatabaseOptions(databases ? databases : "");
    // Set only now that the window is in the list, because the close path does nothing for a
    // window it cannot find there.
    window->setCloseInfo(closeHook, window);
    // Hosts hear of the window before it is mapped, so they can still change it unseen.
    _QVMcallApplicationCallback(context, KIND_LIBWIN_MADE, context->colWins, window, nullptr,
                                nullptr);
    if (map)
        window->map();
    if (out)
        *out = window;
    return 0;
}

// Removal from the list doubles as the guard: a second close of the same window finds no entry and
// returns, so cleanup and release happen once.
void _QVMhandleBwinClose(Bwin* window)
{
    _QvmContext* context = contextOf(window);
    if (!context || !context->colWins || !ILISTdelByData(context->colWins, window))
        return;
    // Cleared before the release, so that closeHook is not entered again for this window.
    window->setCloseInfo(nullptr, nullptr);
    _QVMcleanupMenuItemList(window);
    // Handed over instead of deleted here, because this can run inside the window's own close hook
    // or menu command, whose frames are still on the stack.
    _QVMreleaseWindow(context, window);
}

// Deletes the windows directly, without quit handling or closeHook's steps. The context must not
// be null. Clearing colWins afterwards makes newestColWin answer null.
void _QVMdestroyColWins(_QvmContext* context)
{
    if (!context->colWins)
        return;
    void* window;
    ILISTstartSequence(context->colWins, 1);
    while (ILISTnextSequence(context->colWins, nullptr, &window)) {
        _QVMcleanupMenuItemList(static_cast<Bwin*>(window));
        delete static_cast<Bwin*>(window);
    }
    ILISTdestroy(context->colWins);
    context->colWins = nullptr;
}

int QVMcreateMainWindow(QvmContextId context, const char* name, const char* title,
                        const char* databases, QvmApplicationCallbackProc quit, void* data)
{
    if (!context)
        return -1;
    // Done before the test for an existing window, so a repeated call still changes the database
    // list. Name, title and quit are then left unused.
    QVMsetBookDatabases(context, databases);
    if (!context->frameWindow && (context->flags & QVM_FRAME_MODE))
        _QVMcreateFrameWindow(context);
    if (newestColWin(context))
        return 0;
    if (_QVMcreateLibwin(context, nullptr, databases, name, title, 0) != 0)
        return -1;
    // Reached also when a host hook stood in for the window, since _QVMcreateLibwin answers 0 then
    // too.
    return _QVMaddApplicationCallback(context, KIND_QUIT, quit, data) == 0 ? 0 : -1;
}

// Answers 3 when there is no collection window, which includes a null context. With a frame window
// the frame is raised, as the collection window was created with it.
int QVMmapMainWindow(QvmContextId context)
{
    Bwin* window = newestColWin(context);
    if (!window)
        return 3;
    window->map();
    if (context->frameWindow)
        context->frameWindow->raise();
    else
        window->raise();
    return 0;
}

int QVMunmapMainWindow(QvmContextId context)
{
    Bwin* window = newestColWin(context);
    if (!window)
        return 3;
    window->unmap();
    return 0;
}

_QvmColWin* QVMinqDefaultColWin(QvmContextId context)
{
    return asColWin(newestColWin(context));
}

int QVMupdateColWin(_QvmColWin* window, const char* text)
{
    if (!window || !text)
        return -1;
    return asBwin(window)->update(text) == 0 ? 0 : -1;
}

int QVMinqActiveCols(_QvmColWin* window, char* buffer, int size, short* length, short* count)
{
    if (!window)
        return -1;
    return windowAnswer(asBwin(window)->getActiveCols(buffer, shortSize(size), length, count));
}

int QVMinqCurrentBook(_QvmColWin* window, char* buffer, int size, short* length, char* buffer2,
                      int size2, short* length2)
{
    if (!window)
        return -1;
    return windowAnswer(asBwin(window)->getCurrentBook(buffer, shortSize(size), length, buffer2,
                                                       shortSize(size2), length2));
}

int QVMinqColAlias(_QvmColWin* window, const char* collection, char* buffer, int size,
                   short* length)
{
    if (!window)
        return -1;
    return windowAnswer(asBwin(window)->getColAlias(collection, buffer, shortSize(size), length));
}

// The dialog is the newest collection window's own, so without such a window there is none to show
// and the answer is -1.
int _QVMshowOpenBookDialog(_QvmContext* context, WinObj* over)
{
    Bwin* window = newestColWin(context);
    if (!window)
        return -1;
    window->showOpenDialog(over);
    return 0;
}
