// What the engine interface's sources share: the records behind the public handles and the
// internal operations one part of the interface offers another. Nothing outside jqr/qvm/
// includes this header; callers go through jqr/qvm/qvm.h.
//
// Invariants:
// - every record that can be destroyed carries a stamp in its second word: QVM_STAMP_ALIVE
//   while alive, QVM_STAMP_DEAD once its destruction has begun; a destroy that meets any other
//   value reports 8011 and does nothing, one that meets QVM_STAMP_DEAD does nothing;
// - a child whose parent is being destroyed has its parent link cleared first, so it never
//   reaches back into a parent that is going away;
// - the context owns its books, registries, plug-in pool, style-sheet cache and windows;
//   queries belong to the caller.
#ifndef VORDIX_JQR_QVM_PRIVATE_H
#define VORDIX_JQR_QVM_PRIVATE_H

#include <stdint.h>

#include "jqr/qvm/qvm.h"

struct _Falloc;
struct _Err;
struct _Strpool;
struct _Ilist;
struct _Hash;
struct _Et;
struct _Index;
struct _IndexQuery;
struct _Annot;
struct _Script;
struct _Styles;
struct _Qnb;
struct _QnbQuery;
class Pg;
class Pcolors;
class Pfonts;
class Edit;
class DialogMessage;
class PluginPool;
class WinObj;
class WinBase;
class Browser;
class Toc;

enum : uint32_t { QVM_STAMP_ALIVE = 0xC712C712u, QVM_STAMP_DEAD = 0xC711C711u };

enum {
    QVM_SCRATCH = 256,
    QVM_SCRATCH_LARGE = 1024,
    QVM_OPTIONS = 7,
    QVM_SCRIPT_DEPTHS = 5,
    QVM_STYLE_CACHE_MAX = 5,
    QVM_ALIAS_MAX = 128
};

// One callback slot; for the vector kinds the callback is _QVMcallCallbackVector and the data
// an _Ilist of _QvmVectorEntry records in order of registration.
struct _QvmAppCallback {
    QvmApplicationCallbackProc callback;
    void* data;
};

// One entry of a callback list: an application or a book callback, called back in its own
// type.
typedef void (*QvmAnyProc)(void);
struct _QvmVectorEntry {
    QvmAnyProc callback;
    void* data;
};

// A book's slot: kind 0 holds the list caller and a list of entries, kind 1 one function.
struct _QvmBookCallback {
    QvmBookCallbackProc callback;
    void* data;
};

struct _QvmScriptEntry {
    QvmScriptConstructProc construct;
    QvmScriptDestructProc destroy;
    QvmScriptRefreshProc refresh;
    QvmScriptPrintProc print;
    void* data;
    const char* name;
};

struct _QvmAnnotScriptEntry {
    QvmAnnotCreateProc create;
    QvmAnnotDestroyProc destroy;
    QvmAnnotPrintProc print;
    int menuStyle;
    void* data;
    const char* name;
    const char* label;
};

struct _QvmContext {
    _Falloc* arena; // holds this record and the registries' entries; destroyed last
    uint32_t stamp;
    _Err* err;
    Edit* logWindow;
    Pg* pg; // null for a server context
    Pcolors* colors;
    Pfonts* fonts;
    _Strpool* strings; // interned copies of every string the context keeps
    _Ilist* styleCache; // compiled sheets by full path, newest first
    long created;
    char* scratch1;
    char* scratch2;
    char* scratch3;
    char* scratchLarge;
    void* options[QVM_OPTIONS];
    long flags;
    const char* bookDatabases;
    _Strpool* colldirCache;
    _Strpool* checkedCollections;
    const char* dataDir;
    const char* privateDir;
    const char* publicDir;
    const char* helpDbase;
    _QvmAppCallback appCallbacks[QVM_CALLBACK_KINDS];
    _Strpool* scripts;
    _Ilist* annotScripts;
    QvmInlineScriptConstructProc customCreate;
    QvmInlineScriptResizeProc customResize;
    QvmInlineScriptDestroyProc customDestroy;
    void* customData;
    _Strpool* books; // "%s|%s" of database and name to the _QvmBook
    _Hash* histories;
    WinObj* frameWindow;
    _Ilist* colWins; // collection windows, newest first
    DialogMessage* workingDialog;
    DialogMessage* errorDialog;
    DialogMessage* infoDialog;
    DialogMessage* questionDialog;
    PluginPool* plugins;
    uint16_t scriptDepth;
    _Script* scriptInterps[QVM_SCRIPT_DEPTHS];
    int eventSuppress;
};

// Book flags.
enum {
    QVM_BOOK_TOC_PANE = 1,
    QVM_BOOK_OPEN_VIEW = 2,
    QVM_BOOK_CANCEL = 0x100,
    QVM_BOOK_QUERYING = 0x200,
    QVM_BOOK_SHARED = 0x10000,
    QVM_BOOK_FORCE_DESTROY = 0x20000 // an argument of destruction only
};

struct _QvmBook {
    _QvmContext* context; // cleared by the context's destruction before the book goes
    uint32_t stamp;
    _Falloc* arena; // holds this record and the alias
    char* alias;
    uint32_t flags;
    int32_t openCount;
    _Et* tree;
    QvmViewId activeView;
    _Index* index;
    _Strpool* views; // "%s|%ld" of name and root to the _QvmView
    _Strpool* tocViews; // the same for _QvmTocView
    _Strpool* variables;
    _Annot* annotations;
    _Strpool* openAnnots;
    _QvmBookCallback bookCallbacks[2]; // 0 close (a vector), 1 toc selection
    // The caller's queries on the book: their hit lists go before the book's index does, and
    // the records stay, empty, for the caller to destroy.
    _Ilist* queries;
};

// A view callback slot: kind 0 holds the vector caller and a list of _QvmVectorEntry records,
// kinds 1 to 3 one function.
struct _QvmViewCallback {
    QvmViewCallback callback;
    void* data;
};

// View flags: what the caller asked for at creation, and the engine's state bits above them.
enum {
    QVM_VIEW_MENUBAR = 0x0001, // a go-back list and the frame's menu bar
    QVM_VIEW_HISTORY = 0x0004, // a go-back list
    QVM_VIEW_BOOK = 0x0008, // "close-book" closes it; the last one closes the book
    QVM_VIEW_FOCUS_CLOSE = 0x0010,
    QVM_VIEW_TOC = 0x0020,
    QVM_VIEW_SEARCH = 0x0040,
    QVM_VIEW_REVELATORY = 0x0080,
    QVM_VIEW_HSCROLL = 0x0100,
    QVM_VIEW_AWIN_BUILDING = 0x1000,
    QVM_VIEW_QUERYING = 0x2000,
    QVM_VIEW_CLOSE_PENDING = 0x4000,
    QVM_VIEW_CLOSE_BOOK_PENDING = 0x8000
};

enum { QVM_VIEW_CALLBACKS = 4, QVM_STYLE_KEY = 64 };
// Genres of the events that views record: a script ran, a place was shown, an annotation opened.
enum { QVM_SCRIPT_EVENT = 5, QVM_LOCATION_EVENT = 6, QVM_ANNOT_EVENT = 7 };

class Ftwin;
class MenuPopup;
struct _Hist;

// A view of one book from a root element: a browser, optionally a toc pane, in a frame of its
// own or inside the caller's widget. The view owns everything it points to but the book, the
// context and the annotation store.
struct _QvmView {
    _QvmBook* book; // cleared by the book's destruction before the view goes
    uint32_t stamp;
    const char* name; // also the browser sheet's name; in the context's strings
    unsigned long root;
    _Styles* styles;
    _Styles* tocStyles;
    _Styles* sectionStyles;
    Browser* browser;
    Toc* toc;
    Toc* sectionList;
    Ftwin* frame; // null for a view inside the caller's widget
    const char* tocStyleName;
    WinBase* annotWindow;
    _Annot* annots;
    _Strpool* variables;
    char stylePath[QVM_STYLE_KEY];
    char tocStylePath[QVM_STYLE_KEY];
    QvmQueryId query;
    _Hash* exrefs; // element to _QvmExref, or QVM_EXREF_BUILDING while constructed
    _Hist* history; // the go-back list
    int32_t backMark;
    _QvmViewCallback callbacks[QVM_VIEW_CALLBACKS];
    MenuPopup* scriptMenu;
    MenuPopup* annotMenu;
    long viewFlags;
    _QvmContext* context;
    WinObj* host; // the wrapper of the caller's widget; not self-destroying
    int annotItemBase; // the first of the frame's annotation items
};

// A live inline object bound to an element of a view.
struct _QvmExref {
    _QvmScriptEntry* script;
    _QvmView* ownerView;
    unsigned long element;
    int32_t isAnnot;
    void* clientData;
    void (*showHide)(QvmContextId context, void* clientData, int show);
};
// The placeholder of an element whose object is being constructed.
#define QVM_EXREF_BUILDING (reinterpret_cast<void*>(1))

struct _QvmTocViewCallback {
    QvmTocViewCallback callback;
    void* data;
};
enum { QVM_TOCVIEW_CALLBACKS = 3, QVM_TOCVIEW_ASSOCIATED = 1 };

struct _QvmTocView {
    _QvmBook* book;
    uint32_t stamp;
    unsigned long root;
    _Styles* styles;
    Toc* toc; // owned unless associated
    _QvmTocViewCallback tocViewCallbacks[QVM_TOCVIEW_CALLBACKS];
    long tocViewFlags;
    QvmViewId ownerView;
    WinObj* host; // the wrapper of the caller's widget; not self-destroying
};

struct _QvmQuery {
    _QvmBook* book;
    _IndexQuery* result;
    int32_t sequenceStarted;
};

struct _QvmLibQuery {
    _Qnb* collectionIndex;
    _QnbQuery* collectionQuery;
    int32_t status;
};

// ---- errors (qvm_error.cpp) ----
void _QVMsetError(int code);
void _QVMsetDefaultErrorCallback(QvmApplicationCallbackProc callback, void* data);
// The error package's message callback; data is the context or null.
void _QVMerrorHandler(void* data, const char* package, const char* text, int number);
void _QVMerrorBox(_QvmContext* context, int number, ...);
// The same for a message of the message catalogue, in an information box.
void _QVMinfoBox(_QvmContext* context, int number, ...);
// The per-process log file's path into a QVM_SCRATCH buffer; null without a private directory.
char* _QVMlogPath(_QvmContext* context, char* buffer);

// ---- the GUI records (qvm_gui.cpp) ----
QvmGui* _QVMbuildGUI(_QvmContext* context, WinObj* object);
QvmGui* _QVMbuildGUI(_QvmContext* context, Widget widget);
WinObj* _QVMbuildWinObj(_QvmContext* context, QvmGui* gui);
// 1 when the stamp is alive; reports 8011 naming the operation for a foreign stamp.
int _QVMcheckStamp(uint32_t stamp, const char* operation);

// ---- registries (qvm_script.cpp, qvm_callback.cpp) ----
int _QVMaddScript(_QvmContext* context, const char* name, QvmScriptConstructProc construct,
                  QvmScriptRefreshProc refresh, QvmScriptDestructProc destroy,
                  QvmScriptPrintProc print, void* data);
int _QVMgetScriptFunctions(_Strpool* pool, _Ilist* list, const char* name,
                           QvmScriptConstructProc* construct, QvmScriptRefreshProc* refresh,
                           QvmScriptDestructProc* destroy, QvmScriptPrintProc* print, void** data);
int _QVMaddAnnotScript(_QvmContext* context, const char* name, const char* label,
                       QvmAnnotCreateProc create, QvmAnnotDestroyProc refresh,
                       QvmAnnotDestroyProc destroy, QvmAnnotPrintProc print, int menuStyle,
                       void* data);
int _QVMinitScripts(_QvmContext* context);
int _QVMaddApplicationCallback(_QvmContext* context, int kind, QvmApplicationCallbackProc callback,
                               void* data);
int _QVMcallCallbackVector(QvmContextId context, void* list, void* a, void* b, void* c, void* d);
// Calls the kind's slot when it is set: the function's result, or 0.
int _QVMcallApplicationCallback(_QvmContext* context, int kind, void* a, void* b, void* c, void* d);
// Appends {callback, data} to a vector list (made on first use into *list); 0, or -1.
int _QVMaddVectorEntry(_Ilist** list, QvmAnyProc callback, void* data);
void _QVMdeleteCallbackVector(_Ilist* list);
// Calls visit(entry, data) for every entry with a function, over a copy of the list: an entry
// may add others, or destroy what the list belongs to.
void _QVMwalkCallbackVector(_Ilist* list, void (*visit)(_QvmVectorEntry* entry, void* data),
                            void* data);
// Sets a callback slot: a single kind takes the function as it is; a list kind appends it (a
// null function adds nothing), and the slot then holds the list caller and the list.
template <typename Slot, typename Proc>
void _QVMsetCallbackSlot(Slot& slot, bool isList, Proc callback, void* data, Proc listCaller)
{
    if (!isList) {
        slot.callback = callback;
        slot.data = data;
        return;
    }
    if (!callback)
        return;
    auto* list = static_cast<_Ilist*>(slot.data);
    _QVMaddVectorEntry(&list, reinterpret_cast<QvmAnyProc>(callback), data);
    if (list) {
        slot.callback = listCaller;
        slot.data = list;
    }
}
void _QVMdestroyAllApplicationCallbackVectors(_QvmContext* context);
// The built-in annotation kinds' functions (qvm_note.cpp); the script and attributes of create
// are the caller's buffers of QVM_SCRATCH characters.
int _QVMcreateNoteAnnotation(QvmBookId book, void* data, const char* title, int access,
                             unsigned long element, const char* targetType, const char* targetValue,
                             QvmViewId view);
int _QVMdestroyNoteAnnotation(QvmBookId book, void* data, unsigned long element, int n,
                              const char* targetValue);
// The note file inside its owner's annotation directory (QVM_SCRATCH characters); null when
// the attributes name none, or a name with '/' or "..", or an owner that is not a plain name.
char* _QVMderiveNoteFilename(_QvmBook* book, unsigned long element, const char* attributes,
                             char* out);

// ---- lookups and style sheets (qvm_lookup.cpp, qvm_sdb.cpp) ----
unsigned long _QVMgetElement(_QvmBook* book, const char* queryText);
_QvmBook* _QVMgetBook(_QvmContext* context, const char* database, const char* name);
_QvmView* _QVMgetView(_QvmContext* context, const char* database, const char* book,
                      const char* viewName, unsigned long root);
_QvmTocView* _QVMgetTocView(_QvmContext* context, const char* database, const char* book,
                            const char* name, unsigned long root);
int _QVMisObjectSane(_QvmContext* context, _QvmBook* book, _QvmView* view);
unsigned long _QVMgetTitleElement(_QvmBook* book, _Styles* styles, unsigned long element);
char* _QVMgetElementText(_Et* tree, unsigned long element, char* buffer, int length);
int _QVMgetScriptProp(_QvmView* view, _QvmBook* book, _QvmBook* destination, _Styles* styles,
                      unsigned long element, char* name, char* arguments, int length);
int _QVMpointsToPixels(_QvmContext* context, int points);
_Styles* _QVMloadSdb(_QvmBook* book, const char* name, int pathTemplate, char* nameOut,
                     char useDisplay);
_Styles* _QVMloadSdb(_QvmView* view, const char* name, int pathTemplate, char* nameOut,
                     char useDisplay);
void _QVMfreeStyleLru(_QvmContext* context);

// ---- options (qvm_option.cpp) ----
// The options that follow display resources.
enum { QVM_OPTION_FEEDBACK = 1, QVM_OPTION_ACCENT = 2, QVM_OPTION_NOACCENT = 3 };
// Options 1 to 3 from the display resources; a book with an index gets the accent options.
void _QVMupdateIndexOptions(_QvmContext* context, _QvmBook* book);

// ---- queries (qvm_query.cpp, qvm_libquery.cpp) ----
// Sets the last error from an index status: 0 first, then the code of the first bit that
// applies (book queries and merges).
void _QVMsetQueryError(_QvmContext* context, _IndexQuery* hits, int status);
void _QVMsetLibQueryError(_QvmContext* context, _QnbQuery* query, int status);
int _QVMqueryUpdateToc(QvmQueryId query, _QvmBook* book, Toc* toc, int markMode);
int _QVMqueryUpdateFulltext(QvmQueryId query, QvmViewId view, int redraw, int toFirst);
// Empties the book's outstanding queries (qvm_query.cpp).
void _QVMreleaseBookQueries(_QvmBook* book);

// ---- book windows (qvm_bookwin.cpp) ----
// The first view (not excluded, with every bit of mask, showing element unless it is 0)
// becomes the book's active view; null when none qualifies.
QvmViewId _QVMderiveActiveView(_QvmBook* book, _QvmView* excluded, unsigned long element,
                               long mask);
int _QVMscrollTocToElement(_QvmBook* book, Toc* toc, unsigned long element);
// Shows and raises the frame window of every view of the book; 0.
int _QVMraiseAllViews(_QvmBook* book);
// The names of the book's view, toc and print sheets, in menu order.
void _QVMloadBookMenus(_QvmBook* book, _Ilist* fulltext, _Ilist* toc, _Ilist* print);

// ---- views (qvm_view*.cpp) ----
_QvmView* _QVMnewView(_QvmBook* book, Ftwin* frame, Browser* browser, Toc* toc,
                      const char* viewName, unsigned long root, QvmViewCallback callback,
                      void* data, long flags);
// Mode 0: a half-made view or the book's close; 1 an ordinary destroy; 2 without unmapping.
void _QVMdestroyView(_QvmView* view, int mode);
void _QVMsetupFtwin(_QvmView* view, Ftwin* frame, long flags);
// Deletes a view's frame, or hides it and deletes it after the frame's message being handled.
void _QVMreleaseFrame(_QvmContext* context, Ftwin* frame);
// Deletes a window of the engine's, or hides it and deletes it after the message being
// handled; _QVMwindowDispatch(1) and (-1) bracket the handling of a window's message.
void _QVMreleaseWindow(_QvmContext* context, WinBase* window);
void _QVMwindowDispatch(int step);
// Deletes the frames still waiting; the context's display goes next.
void _QVMflushReleasedFrames();
// The frame's owner callback.
void _QVMhandleFtwin(Ftwin* frame, int message, void* a1, void* a2, void* a3);
void _QVMhandleCloseView(void* view);
int _QVMprocessPendingView(_QvmView* view);
void _QVMcloseUiViews(_QvmView* view, int confirm);
int _QVMviewGoback(_QvmView* view);
void _QVMviewQuery(_QvmView* view, const char* text);
int _QVMresetView(_QvmView* view, unsigned long root, const char* styleName, int flag);
void _QVMclearQuery(_QvmView* view, int flag);
int _QVMshowHideAllChildren(_QvmView* view, int show);
void _QVMlookupError(_QvmView* view, int number, ...);
// The browser's handlers.
int _QVMhandleViewScroll(Browser* browser, void* view, unsigned long element, int reason);
void _QVMhandleViewHScroll(Browser* browser, void* view, long position, long maximum);
void _QVMhandleViewInput(Browser* browser, void* view, unsigned long element, int clickKind, int x,
                         int y);
void _QVMhandleViewSelection(Browser* browser, void* view, char text, char script, char annotation,
                             char any, char copied);
void _QVMhandleViewResize(Browser* browser, void* view, int width, int height);
void _QVMhandleViewToc(Toc* toc, void* view, unsigned long element, int reason);
// The frame's annotation items: made after the frame, switched with the selection.
void _QVMaddAnnotMenuItems(_QvmView* view);
void _QVMsetAnnotItemStatus(_QvmView* view, bool selected, bool copied);
// An event of the view into its go-back list (as a location) and every recording history.
void _QVMrecordSimpleEvent(_QvmView* view, unsigned long element, const char* title, int genre);
// The element's place, titled with the book's alias and the element's text.
void _QVMrecordLocationEvent(_QvmView* view, unsigned long element);
// Before a jump: the view's top place into its go-back list, unless it is the newest there.
// -1 for a view without go-back list.
int _QVMsnapshotView(_QvmView* view);
// The element's script ran: titled with the alias, the script's name and its attributes.
void _QVMrecordScriptEvent(_QvmView* view, unsigned long element, const char* script,
                           const char* attributes);
// Calls the view's kind-0 list with (a, b, c).
int _QVMcallViewCallbackVector(QvmViewId view, void* vector, void* a, void* b, void* c);
void _QVMdestroyAllViewCallbackVectors(_QvmView* view);
int _QVMcallViewCallback(_QvmView* view, int kind, void* a, void* b, void* c);

// ---- inline objects (qvm_exref.cpp, qvm_inline.cpp) ----
int _QVMlaunchScript(_QvmView* view, unsigned long element, const char* scriptName,
                     const char* arguments);
// Items 0 open, 1 refresh, 2 close of the script menu, on the element of the view.
int _QVMrunScriptItem(_QvmView* view, unsigned long element, int item);
void _QVMexecuteSelectedScript(_QvmView* view, int item);
void _QVMdetermineScriptStatus(_QvmView* view, int scriptSelected);
void _QVMhandleViewScript(Browser* browser, void* view, unsigned long element, int clickKind);
void _QVMaddScriptMenu(_QvmView* view);
void _QVMregisterViewInlineProcs(_QvmView* view);

// ---- toc views (qvm_tocview.cpp) ----
_QvmTocView* _QVMnewTocView(_QvmBook* book, Toc* toc, const char* styleName, unsigned long root,
                            long flags);
void _QVMdestroyTocView(_QvmTocView* tocView);
// A selection in a table of contents: the book's toc callback, or a view moved to it.
int _QVMhandleTocInputSdb(WinObj* tocWindow, _Styles* tocStyles, _QvmBook* book,
                          unsigned long element, _QvmView* view);
int _QVMredrawAllViewsEID(_QvmBook* book, unsigned long element);

// ---- plug-ins and sequences (qvm_plugin.cpp, qvm_sequence.cpp) ----
int _QVMpluginAddList(QvmPluginInfo* info, const char* plugins);
int _QVMpluginDestroy(_QvmContext* context);
_Ilist* _QVMdumpStrpoolIntoIlist(_Strpool* pool);
_Ilist* _QVMdupIlist(_Ilist* list);

// Book annotations (qvm_annot.cpp). Visibility 0 private, 1 public, 2 both (saving only);
// saving is -1 when either of the user's files cannot be written.
int _QVMloadAnnots(_QvmBook* book);
int _QVMsaveAnnots(_QvmBook* book, unsigned long element, int visibility);
int _QVMaddAnnotation(_QvmBook* book, unsigned long element, unsigned long also, const char* title,
                      int visibility, const char* linkType, const char* targetType,
                      const char* targetValue);
int _QVMremoveAnnotation(_QvmBook* book, unsigned long element, int number, int visibility);
// Annotations from views (qvm_annotview.cpp): n counts the element's annotations from 1.
int _QVMhandleAnnotOpening(_QvmView* view, unsigned long element, int n);
int _QVMdeleteAnnot(_QvmBook* book, unsigned long element, int n);
// Makes base/annots/user/book for the user, each missing level of the user's with mode whatever
// its parent's: the book's folder held open (the caller closes it, and writes relative to it),
// or -1, said through the context's errors, when a level cannot be made, the annots level is
// not one users may share, or the user's own levels are not the user's alone.
// With why given, the reason goes there ("<folder>: <reason>") for the caller's own message.
int _QVMmakeAnnotDir(_QvmContext* context, const char* base, const char* book, unsigned mode,
                     char* why = nullptr, int size = 0);
int _QVMannotNumberOfTitle(_QvmBook* book, unsigned long element, const char* title);
// Makes an annotation of the kind as the user (quotes in title become '_'): the kind's create
// result, -1 also when it could not be stored (4260).
int _QVMcreateAnnotAsUser(_QvmView* view, unsigned long element, unsigned long also, char* title,
                          int access, _QvmAnnotScriptEntry* entry, void* data);
// Every view's annotation window reads the book's annotations again.
void _QVMresetAllAwins(_QvmBook* book);

// Annotations from a view's frame and marks (qvm_annotframe.cpp). The flows remember the view
// and element they work on between their steps; a view going away forgets them.
void _QVMforgetAnnotView(_QvmView* view);
void _QVMpointAnnotFlow(_QvmView* view, unsigned long element);
void _QVMhandleViewAnnot(Browser* browser, void* view, unsigned long element, int clickKind);
void _QVMexecuteDefaultAnnot(_QvmView* view);
void _QVMhandleAnnotCreation(_QvmView* view, _QvmAnnotScriptEntry* entry);
// The naming dialog's answer: choice 1 or -1 private, 2 or -2 public; negative links both ways.
void _QVMhandleAnnotNaming(_QvmView* view, const char* title, long choice);
void _QVMopenSelectedAnnot(_QvmView* view, int n);
void _QVMdeleteSelectedAnnot(_QvmView* view, int n);
// Deletes annotation n of the flow's element after the user confirmed; only the user's own.
void _QVMhandleAnnotDeletion(int n);
void _QVMdeleteAnnotConfirm(_QvmView* view);
void _QVMdetermineAnnotStatus(_QvmView* view, int annotationSelected);
// The annotation window (qvm_annotwin.cpp).
void _QVMhandleCloseAwin(_QvmView* view);

// Host menu items (qvm_menuitem.cpp). The common adder gives a result code of the menu
// operations and the item; the cleanup frees the owner record and every host item's callback
// record of a window's list before the window goes.
class MenuItemList;
enum { QVM_WINDOW_VIEW = 1, QVM_WINDOW_GRAPHIC = 2, QVM_WINDOW_COLLECTION = 3 };
// Gives the window's item list its owner record, once; null without memory.
void* _QVMattachMenuOwner(MenuItemList* list, int windowType, void* window, _QvmContext* context);
int _QVMmenuAddItem(MenuItem** out, MenuItemList* list, const char* label, QvmMenuItemFlags flags,
                    QvmMenuCallbackProc callback, void* data);
void _QVMcleanupMenuItemList(MenuItemList* list);

// Help (qvm_help.cpp). The key is cut in place by the search for its element.
_QvmBook* _QVMcheckHelpBook(_QvmContext* context);
unsigned long _QVMhelpFallback(_QvmBook* book, const char* attribute, char* key);
int _QVMhelpShow(_QvmContext* context, char* key);
// The help for a window's key, which stays as it is (qvm_viewframe_app.cpp).
void _QVMshowHelpOn(_QvmContext* context, const char* key);
int _QVMhelpShowAll(_QvmContext* context);
void _QVMhelpContextCallback(void* context, const char* instanceName, const char* widgetPath);

// Quitting (qvm_quit.cpp): the host's quit callbacks, never the end of the process; the quit
// command asks first unless the resource "opt_noconfirm" is set. -1 when no callback is set.
int _QVMhandleQuitAll(_QvmContext* context);
void _QVMquitCommand(_QvmContext* context);
// The frame's quit and help items (qvm_viewframe_app.cpp); 1 when served.
int _QVMhandleAppFrameMessage(_QvmView* view, int message, void* a1, void* a2);

// Collection windows (qvm_colwin.cpp): their owner handler, making one (0, 4 without memory
// or display, 150 without context), closing one, and all of them at the context's end.
class Bwin;
class Qvxwin;
void _QVMhandleBwin(Bwin* window, int message, void* a, void* b, void* c);
int _QVMcreateLibwin(_QvmContext* context, Bwin** window, const char* databases, const char* name,
                     const char* title, char map);
void _QVMhandleBwinClose(Bwin* window);
void _QVMdestroyColWins(_QvmContext* context);
// The newest collection window shows its open-book dialog over the window; -1 without one.
int _QVMshowOpenBookDialog(_QvmContext* context, WinObj* over);
// The frame window (qvm_frame.cpp), made once; its owner handler returns 1, or 0 without
// context.
void _QVMcreateFrameWindow(_QvmContext* context);
char _QVMqvxwinCB(Qvxwin* frame, void* context, int message, void* argument);
void _QVMshowAboutBox(_QvmContext* context);

// History records (qvm_history.cpp) and windows (qvm_histwin.cpp). The context's table of
// histories holds records (-1 not recording, -2 recording) and windows (1, 2).
struct _Hist;
class Hwin;
struct _QvmHistory {
    _QvmContext* context;
    Hwin* historyWindow; // the record's own window, made on demand
    _Hist* events;
    uint32_t serialNumber;
};
// Where an event happened as history lists keep it: in a virtual book, the part's name,
// revision and numbers, with the virtual book's name in vbook (else "").
struct _QvmEventPlace {
    const char* vbook;
    const char* book;
    int revision;
    long root;
    long element;
};
_QvmEventPlace _QVMeventPlace(_QvmView* view, unsigned long element);
int _QVMaddHistoryItem(_Hist* list, int position, _QvmView* view, unsigned long element,
                       const char* title, int genre);
// A part's element and root (root 1 excepted) in the numbers of the virtual book; nothing
// for an ordinary book. 0.
int _QVMremapHistItem(_QvmBook* book, const char* name, long* element, long* root);
// Adds the event to every history record and window that is recording.
void _QVMrecordIntoHistories(_QvmView* view, unsigned long element, const char* title, int genre);
int _QVMplayEvent(_QvmContext* context, _Hist* list, int n);
void _QVMhistoryCloseCallback(Hwin* window);
void _QVMdestroyHistoryWindow(_QvmHistory* history);
void _QVMdestroyAllHistories(_QvmContext* context);

#endif
