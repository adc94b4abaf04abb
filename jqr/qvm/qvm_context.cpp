// Making and destroying engine contexts: the four ways of making one share _QVMnewContext;
// destruction takes the books first, then windows, plug-ins, registries and the display.
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <set>

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/hsh.h"
#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/script/scr.h"
#include "jqr/dialog/DialogMessage.h"
#include "jqr/edit/Edit.h"
#include "jqr/pcolors/Pcolors.h"
#include "jqr/pfonts/Pfonts.h"
#include "jqr/pg/Pg.h"
#include "engine/plugin/PluginPool.h"
#include "jqr/qvm/qvm_book.h"
#include "jqr/qvm/qvm_private.h"

namespace {

// The contexts made and not yet destroyed.
std::set<QvmContextId>& liveContexts()
{
    // Built on the first call, so it is ready whatever the order in which static objects are set
    // up. One set serves the whole process.
    static std::set<QvmContextId> contexts;
    return contexts;
}

bool isBlank(const char* text)
{
    // Hosts may pass null or an empty string for a directory; both mean that none was given.
    return !text || !*text;
}

// The catalogues of the context's data directory, when no data directory was set for the
// process (a server context does not initialise the runtime base).
void useContextCatalogues(const char* dataDir)
{
    if (*OSgetDataDir()) {
        ERRsetLookupFile(nullptr, nullptr);
        ERRsetMessageFile(nullptr, nullptr);
        return;
    }
    // The locale's folder is matched against this data directory's configuration, as the
    // runtime base does for its own: otherwise "$LOCALE" names a folder that is not there.
    char path[PATH_BUFSIZE];
    // The buffer is used three times: for the configuration folder here, then for each catalogue's
    // path. OSvalidateLocale must come first, since the paths built afterwards depend on the
    // locale.
    snprintf(path, sizeof path, "%s/config/", dataDir);
    OSvalidateLocale(path);
    if (PATHsprintf(path, 52, dataDir))
        ERRsetLookupFile(nullptr, path);
    if (PATHsprintf(path, 53, dataDir))
        ERRsetMessageFile(nullptr, path);
}

// The private directory holds the log and private annotations: made for the user alone when
// it is missing (its parents as the runtime base makes directories).
void makePrivateDir(const char* path)
{
    // A result of 2 from OSfile means a directory. One that exists is left as it is.
    if (OSfile(path) == 2)
        return;
    char parent[PATH_BUFSIZE];
    snprintf(parent, sizeof parent, "%s", path);
    char* slash = strrchr(parent, '/');
    // For "/home/u/.lexo" the parent is "/home/u". For "/lexo" the slash is the first character
    // and the parent is the root, and a name without a slash has no parent to make; both skip this
    // step.
    if (slash && slash != parent) {
        *slash = '\0';
        if (OSfile(parent) != 2)
            OSmkdir(parent);
    }
    mkdir(path, 0700);
}

// Answers 0 only when a path could not be stored. A missing data directory is reported but
// replaced by PATHget(5), and a blank public directory takes the same default silently. The
// private one has no default, because checkDirectories has already refused a blank one.
int setDirectories(_QvmContext* context, const char* dataDir, const char* privateDir,
                   const char* publicDir)
{
    if (isBlank(dataDir)) {
        dataDir = PATHget(5);
        ERRraise(context->err, QVM_ERR_NO_DATA_DIRECTORY, dataDir);
    }
    context->dataDir = STRPOOLadd(context->strings, dataDir, nullptr);
    context->privateDir = STRPOOLadd(context->strings, privateDir, nullptr);
    context->publicDir =
        STRPOOLadd(context->strings, isBlank(publicDir) ? PATHget(5) : publicDir, nullptr);
    if (!context->dataDir || !context->privateDir || !context->publicDir)
        return 0;
    makePrivateDir(context->privateDir);
    if (OSfile(context->publicDir) != 2)
        OSmkdir(context->publicDir);
    return 1;
}

// All four are built before their shells are tested. On 0 they stay in the context, and
// QVMdestroyContext deletes them.
int makeDialogs(_QvmContext* context)
{
    Pg* pg = context->pg;
    context->workingDialog =
        new DialogMessage(pg, "dialog", nullptr, DIALOG_WORKING, DIALOG_NO_BUTTONS, nullptr);
    context->errorDialog =
        new DialogMessage(pg, "dialog", nullptr, DIALOG_ERROR, DIALOG_OK_ONLY, nullptr);
    context->questionDialog =
        new DialogMessage(pg, "dialog", nullptr, DIALOG_QUESTION, DIALOG_YES_NO, nullptr);
    context->infoDialog =
        new DialogMessage(pg, "dialog", nullptr, DIALOG_INFORMATION, DIALOG_OK_ONLY, nullptr);
    return context->workingDialog->shell && context->errorDialog->shell &&
           context->questionDialog->shell && context->infoDialog->shell;
}

void freeScratch(_QvmContext* context)
{
    OSfree(context->scratch1);
    OSfree(context->scratch2);
    OSfree(context->scratch3);
    OSfree(context->scratchLarge);
}

// A data directory named but missing fails the context instead of ending the process, and a
// context without a private directory would log where anybody may write.
int checkDirectories(const char* dataDir, const char* privateDir)
{
    // Only a named directory is tested, since a blank one gets a default later. A plain file under
    // that name fails too. The error goes to the null error object because no context exists yet.
    if (!isBlank(dataDir) && OSfile(dataDir) != 2) {
        ERRraise(nullptr, QVM_ERR_DATA_DIRECTORY_MISSING, dataDir);
        return 0;
    }
    if (isBlank(privateDir)) {
        // Said in words, from the catalogues the context would have used.
        useContextCatalogues(isBlank(dataDir) ? PATHget(5) : dataDir);
        ERRraise(nullptr, QVM_ERR_NO_PRIVATE_DIRECTORY);
        return 0;
    }
    return 1;
}

// Takes over pg, which is null for a server context. It is deleted on each failure, by hand until
// the context exists and through QVMdestroyContext after that, so callers must not delete it.
_QvmContext* newContext(Pg* pg, const char* dataDir, const char* privateDir, const char* publicDir,
                        long flags)
{
    _Falloc* arena = FALLOCnew();
    if (!arena) {
        _QVMsetError(QVM_ERR_ALLOC);
        delete pg;
        return nullptr;
    }
    // Until the context has its own error object, messages reach the handler with a null context.
    ERRsetMessageCallback(nullptr, _QVMerrorHandler, nullptr);
    // The context lies inside its own arena, so destroying the arena frees the context too.
    auto* context = static_cast<_QvmContext*>(FALLOCalloc(arena, sizeof(_QvmContext), 1));
    if (!context) {
        _QVMsetError(QVM_ERR_ALLOC);
        FALLOCdestroy(arena);
        delete pg;
        return nullptr;
    }
    // Stamped before the first step that can fail into QVMdestroyContext, which returns without
    // freeing anything when the stamp does not pass.
    context->stamp = QVM_STAMP_ALIVE;
    liveContexts().insert(context);
    context->arena = arena;
    context->created = OStime();
    context->pg = pg;
    if (pg)
        pg->setHelpCallback(_QVMhelpContextCallback, context);
    context->scratch1 = static_cast<char*>(OScalloc(QVM_SCRATCH));
    context->scratch2 = static_cast<char*>(OScalloc(QVM_SCRATCH));
    context->scratch3 = static_cast<char*>(OScalloc(QVM_SCRATCH));
    context->scratchLarge = static_cast<char*>(OScalloc(QVM_SCRATCH_LARGE));
    if (!context->scratch1 || !context->scratch2 || !context->scratch3 || !context->scratchLarge) {
        _QVMsetError(QVM_ERR_ALLOC);
        QVMdestroyContext(context);
        return nullptr;
    }
    STRinit();
    if (pg && !isBlank(dataDir))
        pg->setDataDir(const_cast<char*>(dataDir));
    // The catalogues are set before the context's error object is made, so that messages raised
    // from here on can be found in words.
    useContextCatalogues(isBlank(dataDir) ? PATHget(5) : dataDir);
    context->err = ERRnew("Qvm");
    ERRrouteErrors(context->err, nullptr);
    ERRsetMessageCallback(context->err, _QVMerrorHandler, context);
    if (pg) {
        context->colors = new Pcolors(pg);
        context->fonts = new Pfonts(pg);
        if (flags & QVM_SPLASH) {
            pg->showSplash(0);
            // No event loop runs until this function has returned, so an event is handled here to
            // give the splash a chance to appear.
            pg->nextEvent();
        }
    }
    context->strings = STRPOOLnew(0);
    context->flags = flags;
    context->books = STRPOOLnew(0);
    context->histories = HASHnew(3);
    context->colldirCache = STRPOOLnew(0);
    context->checkedCollections = STRPOOLnew(0);
    context->scripts = STRPOOLnew(0);
    context->annotScripts = ILISTnew(0, 0, strXtab_lower, nullptr);
    // One test covers all the pools and tables. setDirectories stands last because it uses both
    // err and strings, and the short circuit keeps it from running when either is null.
    if (!context->err || !context->strings || !context->books || !context->histories ||
        !context->colldirCache || !context->checkedCollections || !context->scripts ||
        !context->annotScripts || !setDirectories(context, dataDir, privateDir, publicDir)) {
        _QVMsetError(QVM_ERR_ALLOC);
        QVMdestroyContext(context);
        return nullptr;
    }
    if (pg && !makeDialogs(context)) {
        _QVMsetError(QVM_ERR_DISPLAY);
        QVMdestroyContext(context);
        return nullptr;
    }
    // Runs once the pools and directories are in place, the last step that fills the context.
    _QVMinitScripts(context);
    // The same condition as for showing the splash. The failure returns above need no closeBox,
    // because they delete pg as a whole.
    if (pg && (flags & QVM_SPLASH)) {
        pg->nextEvent();
        pg->closeBox();
    }
    return context;
}

// The display variants initialise the runtime base first.
int initRuntime(const char* dataDir, const char* privateDir)
{
    // Comes before OSinitData, so a missing data directory ends in a null context and an error
    // code.
    if (!checkDirectories(dataDir, privateDir)) {
        _QVMsetError(QVM_ERR_DISPLAY);
        return 0;
    }
    OSinit();
    // An empty string is passed on as null, so that both forms of "not given" look alike to the
    // runtime base.
    OSinitData(isBlank(dataDir) ? nullptr : dataDir);
    return 1;
}

// A host names the context by its command as it was started (argv[0]); menu files and
// resources go by the program's name without its folder, as the toolkit names applications.
const char* programName(const char* name)
{
    // "/opt/lexo/bin/reader" gives "reader". A name that ends in a slash has nothing after it and
    // is returned whole, and null stays null.
    const char* slash = name ? strrchr(name, '/') : nullptr;
    return slash && slash[1] ? slash + 1 : name;
}

// The display context on a host's display, or null (error code 2).
Pg* hostDisplay(const char* name, const char* className, Display* display, XtAppContext appContext)
{
    if (!display || !appContext) {
        _QVMsetError(QVM_ERR_DISPLAY);
        return nullptr;
    }
    name = programName(name);
    // An empty name gets the default as a null one does, while an empty class name is passed on as
    // it is.
    return new Pg(const_cast<char*>(name && *name ? name : "lexo"),
                  const_cast<char*>(className ? className : "Lexo"), display, appContext);
}

// Works on a list taken from the pool, so the walk does not rest on the pool's own sequence while
// books are being destroyed.
void destroyBooks(_QvmContext* context)
{
    _Ilist* books = _QVMdumpStrpoolIntoIlist(context->books);
    ILISTstartSequence(books, 1);
    void* data;
    while (ILISTnextSequence(books, nullptr, &data)) {
        auto* book = static_cast<_QvmBook*>(data);
        // Cut off first, so that the book's destruction no longer finds the context that is being
        // taken apart.
        book->context = nullptr;
        _QVMdestroyBookWithFlags(book, 0, QVM_BOOK_FORCE_DESTROY);
    }
    ILISTdestroy(books);
}

// The frame window goes last because the collection windows were created with it. The pointers are
// cleared, since later steps of the destruction still have the context in hand.
void destroyWindows(_QvmContext* context)
{
    _QVMdestroyColWins(context);
    _QVMdestroyAllHistories(context);
    HASHdestroy(context->histories);
    context->histories = nullptr;
    delete context->frameWindow;
    context->frameWindow = nullptr;
}

// The dialogs, fonts and colours were all built on pg, so it goes last. In a server context these
// pointers are null and each delete does nothing.
void destroyDisplay(_QvmContext* context)
{
    delete context->logWindow;
    context->logWindow = nullptr;
    delete context->workingDialog;
    delete context->errorDialog;
    delete context->questionDialog;
    delete context->infoDialog;
    delete context->fonts;
    delete context->colors;
    delete context->pg;
    context->pg = nullptr;
}

// Needs the context's strings, so it must run before that pool is destroyed.
void removeLog(_QvmContext* context)
{
    char path[PATH_BUFSIZE];
    if (_QVMlogPath(context, path))
        OSrm(path);
}

} // namespace

QvmContextId QVMnewContext(int* argc, char** argv, const char* dataDir, const char* resourceDir,
                           const char* privateDir, const char* publicDir, long flags)
{
    if (!initRuntime(dataDir, privateDir))
        return nullptr;
    Pg* pg = new Pg(const_cast<char*>("lexo"), const_cast<char*>("Lexo"),
                    const_cast<char*>(resourceDir), argc, argv, 0);
    // Without a display connection pg is deleted here, because newContext has not taken it over
    // yet.
    if (!pg->inqDisplay()) {
        delete pg;
        _QVMsetError(QVM_ERR_DISPLAY);
        return nullptr;
    }
    return newContext(pg, dataDir, privateDir, publicDir, flags);
}

QvmContextId QVMnewContextFromX(const char* name, const char* className, const char* dataDir,
                                const char* privateDir, const char* publicDir, long flags,
                                Display* display, XtAppContext appContext)
{
    if (!initRuntime(dataDir, privateDir))
        return nullptr;
    Pg* pg = hostDisplay(name, className, display, appContext);
    // A null pg has already set its error code in hostDisplay. It must not reach newContext, which
    // would take it for a server context.
    return pg ? newContext(pg, dataDir, privateDir, publicDir, flags) : nullptr;
}

QvmContextId QVMnewContextFromGUI(const char* name, const char* className, const char* dataDir,
                                  const char* privateDir, const char* publicDir, long flags,
                                  QvmGui* gui)
{
    if (!gui) {
        _QVMsetError(QVM_ERR_DISPLAY);
        return nullptr;
    }
    return QVMnewContextFromX(name, className, dataDir, privateDir, publicDir, flags, gui->display,
                              gui->context);
}

// Does not call initRuntime, only the directory checks. The null pg makes newContext skip colours,
// fonts, splash and dialogs.
QvmContextId QVMnewContextServer(const char* dataDir, const char* privateDir, const char* publicDir,
                                 long flags)
{
    if (!checkDirectories(dataDir, privateDir)) {
        _QVMsetError(QVM_ERR_DISPLAY);
        return nullptr;
    }
    return newContext(nullptr, dataDir, privateDir, publicDir, flags);
}

// Compares the pointer and does not read through it, so it can be asked about a context that is
// already destroyed. If a new context is later placed at the same address, the answer is 1 again.
int QVMisLiveContext(QvmContextId context)
{
    return liveContexts().count(context) ? 1 : 0;
}

void QVMdestroyContext(QvmContextId context)
{
    if (!context || !_QVMcheckStamp(context->stamp, "QVMdestroyContext"))
        return;
    // Marked dead and taken out of the live set before any teardown, so code that runs during the
    // steps below and asks QVMisLiveContext gets 0.
    context->stamp = QVM_STAMP_DEAD;
    liveContexts().erase(context);
    destroyBooks(context);
    _QVMflushReleasedFrames();
    // The handler was registered with this context as its data, so it is removed before the
    // windows and dialogs it could use are gone.
    ERRsetMessageCallback(context->err, nullptr, nullptr);
    destroyWindows(context);
    _QVMpluginDestroy(context);
    // Follows the books and windows, whose destruction may still call application callbacks.
    _QVMdestroyAllApplicationCallbackVectors(context);
    _QVMfreeStyleLru(context);
    destroyDisplay(context);
    removeLog(context);
    // Taken by reference, so that the slot in the context itself is cleared and not a copy.
    for (_Script*& interpreter : context->scriptInterps) {
        SCRIPTdestroy(interpreter);
        interpreter = nullptr;
    }
    STRPOOLdestroy(context->books);
    STRPOOLdestroy(context->scripts);
    ILISTdestroy(context->annotScripts);
    STRPOOLdestroy(context->colldirCache);
    STRPOOLdestroy(context->checkedCollections);
    freeScratch(context);
    // Both are read out while the context can still be read; after FALLOCdestroy no field may be
    // touched.
    _Err* err = context->err;
    _Falloc* arena = context->arena;
    // The strings pool goes last of the pools: the log path above was built from it.
    STRPOOLdestroy(context->strings);
    context->stamp = 0;
    // The error object outlives the pools and windows, so that they can still report to it while
    // they are destroyed.
    ERRdestroy(err);
    FALLOCdestroy(arena);
    OScleanup();
}
