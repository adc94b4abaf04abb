// Contexts: a server context reads books without a display, contexts on an X server of the
// test's own and on the test's own Motif application pump their events, and destruction takes
// the books first.
#include "qvm_fixture.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <Xm/Xm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fixtures/jqr/plugins/testlog.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/edit/Edit.h"
#include "jqr/qvm/qvm_private.h"
#include "support/XvfbServer.h"

namespace {

TEST_F(QvmServerTest, ServerContextOpensASampleBookWithoutADisplay)
{
    EXPECT_EQ(QVMinqGUI(context), nullptr);
    EXPECT_EQ(QVMbeep(context, 50, 2), 0);
    EXPECT_EQ(QVMshowErrorWindow(context), 2);
    EXPECT_STREQ(QVMlookupString(context, WIN_MSG_KIND_FULLTEXT, 0), "fulltext");
    ASSERT_EQ(QVMsetBookDatabases(context, qvmSamples()), 0);
    QvmBookId book = QVMnewBook(context, nullptr, "guide", nullptr, nullptr, 0);
    ASSERT_NE(book, nullptr);
    EXPECT_STREQ(QVMinqBookName(book), "guide");
    EXPECT_STREQ(QVMinqBookDbase(book), qvmSamples());
    EXPECT_EQ(QVMinqContext(book), context);
    EXPECT_EQ(QVMgetBook(context, nullptr, "guide"), book);
    EXPECT_EQ(QVMgetBook(context, qvmSamples(), "guide"), book);
    EXPECT_EQ(QVMgetBook(context, "/elsewhere", "guide"), nullptr);
}

struct DestroyLog {
    TestPluginLog log = {};
    void note(const std::string& text) { testPluginNote(&log, text.c_str()); }
    static int closed(QvmBookId book, void* self, void*, void*)
    {
        static_cast<DestroyLog*>(self)->note(std::string("[") + QVMinqBookName(book) + "]");
        return 0;
    }
    static int closedAgain(QvmBookId, void* self, void*, void*)
    {
        static_cast<DestroyLog*>(self)->note("again");
        return 0;
    }
};

TEST_F(QvmServerTest, DestroyingTheContextClosesItsBooksBeforeItsPlugIns)
{
    DestroyLog order;
    QvmPluginInfo info = {context, &order.log, nullptr, nullptr};
    ASSERT_EQ(QVMpluginInit(&info, "qvmnote.so", VORDIX_BINARY_DIR "/test-plugins"), 0);
    const char* names[] = {"guide", "example", "manpage"};
    for (const char* name : names) {
        QvmBookId book = openSample(name);
        ASSERT_NE(book, nullptr) << name;
        ASSERT_EQ(QVMaddBookCallback(book, 0, DestroyLog::closed, &order), 0);
    }
    QVMaddBookCallback(QVMgetBook(context, nullptr, "guide"), 0, DestroyLog::closedAgain, &order);
    QVMdestroyContext(context);
    context = nullptr;
    std::string log = order.log.events;
    EXPECT_EQ(log.rfind("qvm+", 0), 0u) << log;
    EXPECT_EQ(log.size() - log.rfind("qvm-"), 4u) << log;
    for (const char* name : names)
        EXPECT_NE(log.find(std::string("[") + name + "]"), std::string::npos) << log;
    // A book's close list runs in the order of registration.
    EXPECT_NE(log.find("[guide]again"), std::string::npos) << log;
    // The per-process log file went with the context.
    EXPECT_NE(access(privateDir().c_str(), F_OK), -1);
    EXPECT_EQ(access((privateDir() + "/lexo." + std::to_string(getpid())).c_str(), F_OK), -1);
}

// A book's close callback that destroys the context again while it is being destroyed: the
// nested call finds the record marked and does nothing.
int destroyAgain(QvmBookId book, void*, void*, void*)
{
    QVMdestroyContext(
        static_cast<QvmContextId>(QVMinqContext(book) ? QVMinqContext(book) : nullptr));
    return 0;
}

TEST_F(QvmServerTest, ARecordDestroyedTwiceOrWithAForeignStampIsLeftAlone)
{
    // A foreign stamp on a context and on a book: message 8011 naming the operation.
    _QvmContext foreign = {};
    foreign.stamp = 0x12345678;
    QVMdestroyContext(&foreign);
    _QvmBook book = {};
    book.stamp = 0x0BADF00D;
    book.openCount = 1;
    QVMdestroyBook(&book);
    ASSERT_EQ(messages.count(8011), 2);
    EXPECT_NE(messages.seen[0].second.find("Invalid handle passed to QVMdestroyContext"),
              std::string::npos)
        << messages.seen[0].second;
    EXPECT_NE(messages.seen[1].second.find("Invalid handle passed to QVMdestroyBook"),
              std::string::npos)
        << messages.seen[1].second;
    EXPECT_EQ(book.openCount, 1);
    // A record whose destruction has begun: nothing, silently.
    book.stamp = QVM_STAMP_DEAD;
    QVMdestroyBook(&book);
    foreign.stamp = QVM_STAMP_DEAD;
    QVMdestroyContext(&foreign);
    EXPECT_EQ(messages.count(8011), 2);
    // A context destroyed again from inside its own destruction.
    QvmBookId open = openSample("manpage");
    ASSERT_NE(open, nullptr);
    QVMaddBookCallback(open, 0, destroyAgain, nullptr);
    QVMdestroyContext(context);
    context = nullptr;
    EXPECT_EQ(messages.count(8011), 2);
}

TEST(QvmContext, MissingDirectoriesFailTheContextWithoutEndingTheProcess)
{
    qvmDataDir();
    TempDir dirs;
    QVMsetErrCallback(nullptr, nullptr, nullptr);
    struct Case {
        const char* data;
        const char* priv;
        int message;
    } cases[] = {
        {"/nonexistent/jqr-data", "private", 6261},
        {VORDIX_SOURCE_DIR "/data/jqr", "", 6262},
        {VORDIX_SOURCE_DIR "/data/jqr", nullptr, 6262},
    };
    for (const Case& c : cases) {
        QvmMessages messages;
        QVMsetErrCallback(nullptr, QvmMessages::record, &messages);
        std::string priv = c.priv && *c.priv ? dirs.file(c.priv) : std::string(c.priv ? "" : "");
        const char* privArg = c.priv ? priv.c_str() : nullptr;
        EXPECT_EQ(QVMnewContextServer(c.data, privArg, dirs.file("pub").c_str(), 0), nullptr);
        EXPECT_EQ(QVMgetError(), 2);
        EXPECT_EQ(messages.count(c.message), 1) << c.data;
        Display* none = nullptr;
        EXPECT_EQ(QVMnewContextFromX("t", "T", c.data, privArg, "", 0, none, nullptr), nullptr);
        QVMsetErrCallback(nullptr, nullptr, nullptr);
    }
    // A display that cannot be opened fails the context too.
    char* argv[] = {(char*)"qvmtest", (char*)"-display", (char*)":979", nullptr};
    int argc = 3;
    EXPECT_EQ(QVMnewContext(&argc, argv, qvmDataDir(), qvmDataDir(), dirs.file("p").c_str(),
                            dirs.file("q").c_str(), 0),
              nullptr);
    EXPECT_EQ(QVMgetError(), 2);
}

TEST_F(QvmServerTest, DefaultsVersionsAndTheSuppressionCount)
{
    struct stat info;
    ASSERT_EQ(stat(privateDir().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_STREQ(QVMinqVersion(nullptr), "v2.3c");
    int major = 0, minor = 0;
    EXPECT_EQ(QVMinqLibraryVersion(&major, &minor), 0);
    EXPECT_EQ(major * 100 + minor, 1010);
    EXPECT_EQ(QVMcheckLibraryVersion(10, 11), -1);
    EXPECT_EQ(QVMcheckLibraryVersion(9, 0), -1);
    EXPECT_EQ(QVMcheckLibraryVersion(10, -5), 0);
    QVMeventSuppress(context);
    QVMeventEnable(context);
    QVMeventEnable(context);
    EXPECT_EQ(context->eventSuppress, 0);
    // An empty data directory: /tmp, with message 6260.
    QvmMessages quiet;
    QVMsetErrCallback(nullptr, QvmMessages::record, &quiet);
    QvmContextId other = QVMnewContextServer("", privateDir().c_str(), "", 0);
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(other->dataDir, "/tmp");
    EXPECT_STREQ(other->publicDir, "/tmp");
    EXPECT_EQ(quiet.count(6260), 1);
    QVMdestroyContext(other);
}

// A context that opens the server's display itself, named on its command line.
QvmContextId ownDisplayContext(const XvfbServer& server, const TempDir& dirs)
{
    std::string display = server.display();
    char* argv[] = {(char*)"qvmtest", (char*)"-display", (char*)display.c_str(), nullptr};
    int argc = 3;
    return QVMnewContext(&argc, argv, qvmDataDir(), qvmDataDir(), dirs.file("p").c_str(),
                         dirs.file("q").c_str(), 0);
}

// The event pump of a context with a display: a property change on a window of the test's
// own reaches its handler only through QVMnextEvents, and not while events are suppressed.
void checkPump(QvmContextId context, Display* display, XtAppContext app)
{
    Widget shell = XtVaAppCreateShell("qvmpump", "Qvmpump", topLevelShellWidgetClass, display,
                                      XtNwidth, 50, XtNheight, 50, nullptr);
    XtSetMappedWhenManaged(shell, False);
    XtRealizeWidget(shell);
    // Realizing the shell sets properties of its own; only the test's property counts.
    struct Seen {
        Atom atom;
        int changes;
    } seen = {XInternAtom(display, "QVM_PUMP", False), 0};
    XtAddEventHandler(
        shell, PropertyChangeMask, False,
        [](Widget, XtPointer data, XEvent* event, Boolean*) {
            auto* s = static_cast<Seen*>(data);
            if (event->type == PropertyNotify && event->xproperty.atom == s->atom)
                s->changes++;
        },
        &seen);
    QVMnextEvents(context);
    unsigned char value = 1;
    XChangeProperty(display, XtWindow(shell), seen.atom, XA_STRING, 8, PropModeReplace, &value, 1);
    XSync(display, False);
    QVMeventSuppress(context);
    QVMnextEvents(context);
    EXPECT_EQ(seen.changes, 0);
    EXPECT_TRUE(XtAppPending(app) & XtIMXEvent);
    QVMeventEnable(context);
    QVMnextEvents(context);
    EXPECT_EQ(seen.changes, 1);
    XtDestroyWidget(shell);
}

TEST(QvmContext, AContextOnItsOwnDisplayPumpsItsEvents)
{
    XvfbServer server(24);
    ASSERT_TRUE(server.ok());
    TempDir dirs;
    QvmContextId context = ownDisplayContext(server, dirs);
    ASSERT_NE(context, nullptr);
    QvmGui* gui = QVMinqGUI(context);
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->window, nullptr);
    checkPump(context, gui->display, gui->context);

    // The error-log window shows the log so far and every message routed while it is open.
    ERRerrNum(nullptr, 2501);
    ASSERT_EQ(QVMshowErrorWindow(context), 0);
    ASSERT_NE(context->logWindow, nullptr);
    ERRerrNum(nullptr, 2502);
    char* text = context->logWindow->getText();
    ASSERT_NE(text, nullptr);
    std::string shown = text;
    free(text);
    EXPECT_NE(shown.find("2501"), std::string::npos) << shown;
    EXPECT_NE(shown.find("2502"), std::string::npos) << shown;

    // The error box: the catalogue text formatted, a capital first letter and a full stop.
    QVMerrorBox(context, 2251, "guide");
    XmString message = nullptr;
    XtVaGetValues(context->errorDialog->box, XmNmessageString, &message, nullptr);
    char* boxText = nullptr;
    ASSERT_TRUE(XmStringGetLtoR(message, XmFONTLIST_DEFAULT_TAG, &boxText));
    EXPECT_STREQ(boxText, "Cannot open the book guide.");
    XtFree(boxText);
    XmStringFree(message);
    // The context's boxes are titled by their kind, not by their widget name.
    const struct {
        DialogMessage* dialog;
        const char* title;
    } boxes[] = {{context->errorDialog, "Error"}, {context->questionDialog, "Question"}};
    for (const auto& box : boxes) {
        char* title = nullptr;
        XtVaGetValues(box.dialog->shell, XmNtitle, &title, nullptr);
        EXPECT_STREQ(title, box.title);
    }
    QVMdestroyContext(context);
}

TEST(QvmContext, AContextOnTheCallersMotifApplicationPumpsItsEvents)
{
    XvfbServer server(24);
    ASSERT_TRUE(server.ok());
    TempDir dirs;
    XtToolkitInitialize();
    XtAppContext app = XtCreateApplicationContext();
    int argc = 0;
    Display* display =
        XtOpenDisplay(app, server.display().c_str(), "host", "Host", nullptr, 0, &argc, nullptr);
    ASSERT_NE(display, nullptr);
    Widget top = XtVaAppCreateShell("host", "Host", applicationShellWidgetClass, display, nullptr);
    QvmGui gui = {display, app, top};
    QvmContextId context = QVMnewContextFromGUI(
        "Znvord", "Znvord", qvmDataDir(), dirs.file("p").c_str(), dirs.file("q").c_str(), 0, &gui);
    ASSERT_NE(context, nullptr);
    QvmGui* inquired = QVMinqGUI(context);
    ASSERT_NE(inquired, nullptr);
    EXPECT_EQ(inquired->display, display);
    EXPECT_EQ(inquired->context, app);
    checkPump(context, display, app);
    QVMdestroyContext(context);
    XtDestroyWidget(top);
}

} // namespace

namespace {

// A query pumps the display's events while the index reads; a cancel asked for by a handler
// of one of those events stops it, and the query ends with the cancel status.
TEST(QvmContext, AQueryCancelledWhileItHandlesEventsEndsWithTheCancelStatus)
{
    XvfbServer server(24);
    ASSERT_TRUE(server.ok());
    TempDir dirs;
    QvmContextId context = ownDisplayContext(server, dirs);
    ASSERT_NE(context, nullptr);
    QvmBookId book = QVMnewBook(context, qvmSamples(), "guide", nullptr, nullptr, 0);
    ASSERT_NE(book, nullptr);
    QvmGui* gui = QVMinqGUI(context);
    Widget shell = XtVaAppCreateShell("qvmcancel", "Qvmcancel", topLevelShellWidgetClass,
                                      gui->display, XtNwidth, 50, XtNheight, 50, nullptr);
    XtSetMappedWhenManaged(shell, False);
    XtRealizeWidget(shell);
    QVMnextEvents(context);
    struct Press {
        Atom atom;
        QvmBookId book;
        int cancels;
        bool running;
    } press = {XInternAtom(gui->display, "QVM_CANCEL", False), book, 0, false};
    XtAddEventHandler(
        shell, PropertyChangeMask, False,
        [](Widget, XtPointer data, XEvent* event, Boolean*) {
            auto* p = static_cast<Press*>(data);
            if (event->type != PropertyNotify || event->xproperty.atom != p->atom)
                return;
            p->running = p->book->flags & QVM_BOOK_QUERYING;
            p->cancels++;
            QVMcancelQuery(p->book);
        },
        &press);
    unsigned char value = 1;
    XChangeProperty(gui->display, XtWindow(shell), press.atom, XA_STRING, 8, PropModeReplace,
                    &value, 1);
    XSync(gui->display, False);
    EXPECT_EQ(QVMnewQuery(book, "*", 0), nullptr);
    EXPECT_EQ(press.cancels, 1);
    EXPECT_TRUE(press.running);
    EXPECT_EQ(QVMgetError(), 0);
    EXPECT_TRUE(book->flags & QVM_BOOK_CANCEL);
    // A cancel outside a query is not kept, and the next query runs to its end.
    EXPECT_EQ(QVMcancelQuery(book), 0);
    QvmQueryId query = QVMnewQuery(book, "*", 0);
    ASSERT_NE(query, nullptr);
    EXPECT_FALSE(book->flags & QVM_BOOK_CANCEL);
    QVMdestroyQuery(query);
    XtDestroyWidget(shell);
    QVMdestroyContext(context);
}

} // namespace
