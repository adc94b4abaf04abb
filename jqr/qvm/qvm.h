/* The book engine's programming interface: the one way into the engine from outside it.
 *
 * A context (QvmContextId) is the root: it runs on the caller's X display and Xt application
 * context, on a display of its own, or on none at all (a server context for work without
 * windows). Everything else is reached from a context and goes with it, except queries, which
 * belong to the caller and are destroyed before their book.
 *
 * Failures: every operation returns its failure value (null, -1 or a non-zero code) and sets
 * one process-wide last error code (QVMgetError). The engine's numbered messages are routed
 * to the context's error-log window, to the per-process log file in its private directory and
 * to the caller's error callback (application callback kind 3), or without one to the default
 * error callback, or to standard error for numbers below 2000 or from 6000 up.
 *
 * Records that can be destroyed carry a validity stamp: destroying a record twice does nothing,
 * destroying something that is not a live record reports message 8011 and does nothing.
 *
 * One thread: the thread of the Xt event loop. Long operations handle pending display events
 * while they work (QVMnextEvents) unless the caller suppresses that (QVMeventSuppress). */
#ifndef VORDIX_JQR_QVM_H
#define VORDIX_JQR_QVM_H

#include <stdint.h>
#include <stdio.h>
#pragma GCC visibility push(default)

/* The X types the interface hands around, without the X headers. */
typedef struct _XDisplay Display;
typedef struct _XtAppStruct* XtAppContext;
typedef struct _WidgetRec* Widget;
struct _Ilist;

typedef struct _QvmContext* QvmContextId;
typedef struct _QvmBook* QvmBookId;
typedef struct _QvmView* QvmViewId;
typedef struct _QvmQuery* QvmQueryId;
typedef struct _QvmLibQuery* QvmLibQueryId;
typedef struct _QvmPrint* QvmPrintId;
typedef struct _QvmGraphic* QvmGraphicId;
typedef struct _QvmExref* QvmExrefId;
/* Kept inside the engine; handed out only by lookups and sequences. */
struct _QvmTocView;
struct _QvmColWin;

/* The caller's GUI: display, application context and a widget (or null). */
typedef struct _QvmGui {
    Display* display;
    XtAppContext context;
    Widget window;
} QvmGui;

/* Creation flags. */
enum {
    QVM_SPLASH = 1, /* show the splash box while the context is made */
    QVM_FRAME_MODE = 0x200 /* views and graphics need the application frame window */
};

/* Last error codes (QVMgetError). */
enum {
    QVM_OK = 0,
    QVM_ERR_ALLOC = 1, /* the context could not be allocated */
    QVM_ERR_DISPLAY = 2, /* a display object, or the context's set-up, failed */
    QVM_ERR_MEMORY = 4,
    QVM_ERR_BOOK_OPEN = 6, /* the book could not be opened */
    QVM_ERR_BOOK_TWICE = 7, /* the book is already open and not shared */
    QVM_ERR_WIDGET = 9,
    QVM_ERR_STYLES = 10,
    QVM_ERR_STOPWORDS = 11, /* the query ran; stop words were dropped */
    QVM_ERR_QUERY = 12, /* no usable index, a query already runs, or a parse error */
    QVM_ERR_STOP_EMPTY = 13, /* nothing found, and stop words were dropped */
    QVM_ERR_EMPTY = 14, /* nothing found */
    QVM_ERR_NO_MENU = 16
};

/* Application callbacks, kinds 0 to 18. Integers travel in the pointer arguments as
 * (void*)(intptr_t)value. The error callback (kind 3) gets (text, number, package, 0): the
 * package is the name of the part of the engine that reported ("Menu": a window's menu files). */
enum { QVM_CALLBACK_KINDS = 19, QVM_ERROR_CALLBACK = 3 };
typedef int (*QvmApplicationCallbackProc)(QvmContextId context, void* data, void* a, void* b,
                                          void* c, void* d);

/* Book callbacks: kind 0 (a list) when the book is destroyed, kind 1 when an element is
 * selected in one of its tables of contents. */
typedef int (*QvmBookCallbackProc)(QvmBookId book, void* data, void* a, void* b);

/* Inline-object scripts. construct returns the object's data. */
typedef void* (*QvmScriptConstructProc)(QvmViewId view, void* data, QvmExrefId exref,
                                        unsigned long element, const char* attributes);
typedef void (*QvmScriptRefreshProc)(QvmViewId view, void* data, QvmExrefId exref,
                                     unsigned long element);
typedef void (*QvmScriptDestructProc)(QvmViewId view, void* data, QvmExrefId exref,
                                      unsigned long element);
typedef int (*QvmScriptPrintProc)(QvmPrintId print, void* data, unsigned long element,
                                  const char* attributes);

/* Annotation scripts. */
typedef int (*QvmAnnotCreateProc)(QvmBookId book, void* data, const char* title, int access,
                                  unsigned long element, const char* targetType,
                                  const char* targetValue, QvmViewId view);
typedef int (*QvmAnnotDestroyProc)(QvmBookId book, void* data, unsigned long element, int n,
                                   const char* targetValue);
typedef int (*QvmAnnotPrintProc)(QvmPrintId print, void* data, unsigned long element,
                                 const char* targetType, const char* targetValue);

/* The custom inline-object factory; create returns non-zero on failure. */
typedef int (*QvmInlineScriptConstructProc)(QvmViewId view, void* data, const char* objectType,
                                            QvmGui* parent, int width, QvmGui* object,
                                            void** clientData);
typedef void (*QvmInlineScriptResizeProc)(QvmViewId view, void* data, int width, int height,
                                          QvmGui* object, void* clientData);
typedef void (*QvmInlineScriptDestroyProc)(QvmViewId view, void* data, QvmGui* object,
                                           void* clientData);

/* A host function for style-sheet property values: writes at most size - 1 characters into
 * result and returns it; argv[0] is the name, argv[1..n] the arguments. */
typedef char* (*QvmPropertyValueProc)(char* result, int size, int n, char** argv);

/* ---- contexts ---- */
QvmContextId QVMnewContext(int* argc, char** argv, const char* dataDir, const char* resourceDir,
                           const char* privateDir, const char* publicDir, long flags);
QvmContextId QVMnewContextFromX(const char* name, const char* className, const char* dataDir,
                                const char* privateDir, const char* publicDir, long flags,
                                Display* display, XtAppContext appContext);
QvmContextId QVMnewContextFromGUI(const char* name, const char* className, const char* dataDir,
                                  const char* privateDir, const char* publicDir, long flags,
                                  QvmGui* gui);
QvmContextId QVMnewContextServer(const char* dataDir, const char* privateDir, const char* publicDir,
                                 long flags);
/* Destroys the context's books (each with its views), windows, plug-ins and registries. */
void QVMdestroyContext(QvmContextId context);
/* 1 while the context lives: made and not yet destroyed. An object that outlives the context it
 * was given asks before it reaches into it. */
int QVMisLiveContext(QvmContextId context);

const char* QVMinqVersion(void* unused);
int QVMinqLibraryVersion(int* major, int* minor);
int QVMcheckLibraryVersion(int major, int minor);
int QVMsetMaxFds(int unused1, int unused2);

/* The window-object GUI record of the frame window or the newest collection window; null
 * without a display. Overwritten by the next call. */
QvmGui* QVMinqGUI(QvmContextId context);
/* The numbered message's text (msgs.txt); valid until the next lookup. */
const char* QVMlookupString(QvmContextId context, int number, int flag);
void QVMmainLoop(QvmContextId context);
void QVMeventSuppress(QvmContextId context);
void QVMeventEnable(QvmContextId context);
/* Handles the pending display events once, unless suppressed or without a display. */
int QVMnextEvents(QvmContextId context);
void QVMstartWait(QvmContextId context);
void QVMendWait(QvmContextId context);
int QVMbeep(QvmContextId context, int volume, int count);

/* ---- errors and options ---- */
int QVMgetError(void);
/* A null context sets the default error callback of the process. */
int QVMsetErrCallback(QvmContextId context, QvmApplicationCallbackProc callback, void* data);
void QVMerrorBox(QvmContextId context, int number, ...);
/* 2 without a display, else 0. */
int QVMshowErrorWindow(QvmContextId context);
/* Options 0 to 6: 0 print output file, 1 toc query feedback, 2 accent, 3 no-accent, 4 standard
 * selection mode, 5 printer name, 6 help book name. 1 to 4 are integers in the pointer word
 * ((void*)(intptr_t)value); 0, 5 and 6 are texts, kept as copies. */
void QVMsetOption(QvmContextId context, int index, const void* value);
void* QVMgetOption(QvmContextId context, int index);
/* One key of the engine's configuration file into buffer; 0, or -1 when it has no value. */
int QVMreadOption(QvmContextId context, const char* fileName, const char* variable, const char* key,
                  char* buffer, int length);

/* ---- registries ---- */
int QVMaddScript(QvmContextId context, const char* name, QvmScriptConstructProc construct,
                 QvmScriptRefreshProc refresh, QvmScriptDestructProc destroy, void* data);
int QVMgetScriptFunctions(QvmContextId context, const char* name, QvmScriptConstructProc* construct,
                          QvmScriptRefreshProc* refresh, QvmScriptDestructProc* destroy,
                          void** data);
/* A null create removes the annotation script of that name (names ignore case). */
int QVMaddAnnotScript(QvmContextId context, const char* name, QvmAnnotCreateProc create,
                      QvmAnnotDestroyProc refresh, QvmAnnotDestroyProc destroy, void* data);
int QVMgetAnnotScriptFunctions(QvmContextId context, const char* name, QvmAnnotCreateProc* create,
                               QvmAnnotDestroyProc* refresh, QvmAnnotDestroyProc* destroy,
                               void** data);
/* Kinds 1, 9, 10, 11, 16 and 17 keep every function registered, called in order; the others
 * keep one. */
int QVMaddApplicationCallback(QvmContextId context, int kind, QvmApplicationCallbackProc callback,
                              void* data);
int QVMinqApplicationCallback(QvmContextId context, int kind, QvmApplicationCallbackProc* callback,
                              void** data);
int QVMaddPropertyValueFunction(QvmContextId context, const char* name, QvmPropertyValueProc fn);
/* The book, book name and element of the style-sheet script being evaluated. */
int QVMgetCurrentValues(QvmContextId context, QvmBookId* book, char** bookName,
                        unsigned long* element);
int QVMaddCustomInlineScript(QvmContextId context, QvmInlineScriptConstructProc create,
                             QvmInlineScriptResizeProc resize, QvmInlineScriptDestroyProc destroy,
                             void* data);

/* ---- lookups ---- */
char* QVMparseAttribute(QvmContextId context, const char* attributes, const char* name,
                        char* buffer, int length);
unsigned long QVMgetElement(QvmBookId book, const char* attribute, const char* value);
/* A null database finds an open book of that name in any database. */
QvmBookId QVMgetBook(QvmContextId context, const char* database, const char* name);
QvmViewId QVMgetView(QvmContextId context, const char* database, const char* book,
                     const char* viewName, unsigned long root);
struct _QvmTocView* QVMgetTocView(QvmContextId context, const char* database, const char* book,
                                  const char* name, unsigned long root);
char* QVMgetElementScript(QvmViewId view, unsigned long element, char* name, char* arguments,
                          int length);

/* ---- books ---- */
/* Book open flags. */
enum {
    QVM_BOOK_WITH_TOC = 1, /* views of the book get a table-of-contents pane */
    QVM_BOOK_WITH_VIEW = 2, /* open a first view when the context has a display */
    QVM_BOOK_SHAREABLE = 0x10000 /* a further open hands the open book back */
};
/* The database list: entries separated by ';' or '='. A book opened without a database is
 * looked for in each entry's "books" folder, then in the folders that the entries'
 * collection files ("booklist.txt") name. */
int QVMsetBookDatabases(QvmContextId context, const char* databases);
const char* QVMinqBookDatabases(QvmContextId context);
/* Opens the book, or hands back an open one: without QVM_BOOK_SHAREABLE an open book fails
 * with error 7; with it the second open counts (two destroys are needed) and any further open
 * returns the book without counting, so its caller must not destroy it. The callback, when
 * given, is added to the book's close list. Null with error 6 when the book cannot be opened.
 * Book names are plain file names. */
QvmBookId QVMnewBook(QvmContextId context, const char* database, const char* name,
                     QvmBookCallbackProc callback, void* data, long flags);
/* One destroy: the book goes when its open count falls below 1. Its views go first. */
void QVMdestroyBook(QvmBookId book);
/* Opens, or counts one more open of, the book; each needs one QVMcloseCachedBook. */
QvmBookId QVMopenCachedBook(QvmContextId context, const char* database, const char* name);
void QVMcloseCachedBook(QvmBookId book);
int QVMloadToc(...);
QvmContextId QVMinqContext(QvmBookId book);
const char* QVMinqBookName(QvmBookId book);
const char* QVMinqBookDbase(QvmBookId book);
const char* QVMinqBookAlias(QvmBookId book);
int QVMsetBookAlias(QvmBookId book, const char* alias);
/* Gives the book the name its collection's book list shows for it, as the library window
 * does; 0, or -1 when the list names it not. */
int QVMsetListedBookAlias(QvmBookId book);

/* Kind 0 adds to the close list (called in order when the book goes); kind 1 replaces the toc
 * selection callback. */
int QVMaddBookCallback(QvmBookId book, int kind, QvmBookCallbackProc callback, void* data);
int QVMinqBookCallback(QvmBookId book, int kind, QvmBookCallbackProc* callback, void** data);
int QVMsetTocCallback(QvmBookId book, QvmBookCallbackProc callback, void* data);
int QVMinqTocCallback(QvmBookId book, QvmBookCallbackProc* callback, void** data);

/* ---- book windows and scripts ---- */
int QVMsetActiveView(QvmBookId book, QvmViewId view);
QvmViewId QVMinqActiveView(QvmBookId book);
int QVMgetActiveMDIView(...);
/* Evaluates a style-sheet script for an element of book, with other's index for its query
 * functions (null: book's own); returns output. */
char* QVMmultiBookScriptEvaluate(QvmBookId book, QvmBookId other, unsigned long element,
                                 const char* script, char* output, int length);
char* QVMscriptEvaluate(QvmBookId book, unsigned long element, const char* script, char* output,
                        int length);
/* Kept for compatibility: they do nothing and fail (-1), QVMinqTocWidget gives null. */
int QVMcreateTocWindow(...);
int QVMmapTocWindow(...);
int QVMunmapTocWindow(...);
int QVMcreateTocWindowFromX(...);
int QVMcreateLookupWindow(...);
int QVMmapLookupWindow(...);
int QVMunmapLookupWindow(...);
Widget QVMinqTocWidget(...);

/* ---- element trees ---- */
/* Elements count from 1 (the root) in document order; 0 is none. Texts are copied into the
 * caller's buffer, at most length - 1 characters and a terminating zero; null when there is
 * no such text. The navigation operations (parent to next) give 0 for 0 or an element beyond
 * the book; the others take the element as it is. */
/* Node kinds: character text, an element, an element standing for external data, an SDATA
 * entity reference (4, a CDATA element, never comes from a compiled book). */
enum {
    QVM_NODE_TEXT = 0,
    QVM_NODE_ELEMENT = 1,
    QVM_NODE_EMPTY = 2,
    QVM_NODE_ENTITY = 3,
    QVM_NODE_CDATA = 4
};
int QVMgetNodeInfo(QvmBookId book, unsigned long element);
/* The short tag name ("#CDATA" for text); empty for element 0. */
char* QVMgetTag(QvmBookId book, unsigned long element, char* buffer, int length);
char* QVMgetFullTag(QvmBookId book, unsigned long element, char* buffer, int length);
char* QVMgetAttributes(QvmBookId book, unsigned long element, char* buffer, int length);
char* QVMgetAttr(QvmBookId book, unsigned long element, const char* name, char* buffer, int length);
char* QVMgetText(QvmBookId book, unsigned long element, char* buffer, int length);
char* QVMgetAllText(QvmBookId book, unsigned long element, char* buffer, int length);
unsigned long QVMgetParent(QvmBookId book, unsigned long element);
unsigned long QVMgetFirstChild(QvmBookId book, unsigned long element);
unsigned long QVMgetRightSister(QvmBookId book, unsigned long element);
unsigned long QVMgetLeftSister(QvmBookId book, unsigned long element);
unsigned long QVMgetPrev(QvmBookId book, unsigned long element);
unsigned long QVMgetNext(QvmBookId book, unsigned long element);
unsigned long QVMgetNamedChild(QvmBookId book, unsigned long element, const char* path);
unsigned long QVMgetNamedAncestor(QvmBookId book, unsigned long element, const char* tag);
long QVMgetNumElements(QvmBookId book, unsigned long element);
unsigned long QVMgetLastElement(QvmBookId book, unsigned long element);
double QVMgetPosition(QvmBookId book, unsigned long element, unsigned long sub);

/* ---- full-text queries ---- */
/* Runs the query text on the book's index. Null with the last error 14 nothing found, 13
 * nothing found with stop words dropped, 12 no index, a query already running on the book or
 * a text that does not parse, 4 no memory, 0 cancelled; a query comes back with 11 when stop
 * words were dropped, else 0. Queries belong to the caller; a book's destruction empties its
 * outstanding queries, which then have no hits and must still be destroyed. */
QvmQueryId QVMnewQuery(QvmBookId book, const char* text, int unused);
void QVMdestroyQuery(QvmQueryId query);
/* Asks the query running on the book (while it handles display events) to stop. */
int QVMcancelQuery(QvmBookId book);
int QVMqueryCancel(QvmBookId book);
QvmQueryId QVMnewFakeQuery(QvmBookId book, int count, const unsigned long* elements);
/* Kinds 0 inside, 1 not inside, 2 containing, 3 not containing, 4 or, 5 and; others are 4. */
QvmQueryId QVMmergeQueries(QvmQueryId first, QvmQueryId second, int kind);
int QVMqueryStartSequence(QvmQueryId query);
/* 0 with the next hit, 1 at the end. With a word output asked for, a word hit's start and end
 * come as the text elements holding the words and the words' numbers in them (from 1); a
 * whole-element hit has words 0. */
int QVMqueryNextSequence(QvmQueryId query, unsigned long* startElement, unsigned long* endElement,
                         int* startWord, int* endWord);
/* Hits in the element's subtree; -1 for element 0. */
long QVMqueryGetFreq(QvmQueryId query, unsigned long element);
int QVMqueryUpdateFulltext(QvmQueryId query, QvmViewId view, int redraw);
int QVMqueryUpdateFulltextNext(QvmQueryId query, QvmViewId view, int redraw);
int QVMqueryFirstFulltext(QvmQueryId query, QvmViewId view);
int QVMqueryNextFulltext(QvmQueryId query, QvmViewId view);
int QVMqueryPreviousFulltext(QvmQueryId query, QvmViewId view);
int QVMqueryUpdateToc(...);
int QVMqueryUpdateTocView(QvmQueryId query, struct _QvmTocView* tocView, int markMode);

/* ---- views ---- */
/* View flags given at creation. */
enum {
    QVM_VIEW_WITH_MENUBAR = 0x0001, /* a go-back list and the frame's menu bar */
    QVM_VIEW_WITH_HISTORY = 0x0004, /* a go-back list */
    QVM_VIEW_OF_BOOK = 0x0008, /* the last such view closes the book */
    QVM_VIEW_CLOSE_ON_FOCUS = 0x0010,
    QVM_VIEW_WITH_TOC = 0x0020,
    QVM_VIEW_WITH_SEARCH = 0x0040,
    QVM_VIEW_REVEALING = 0x0080,
    QVM_VIEW_WITH_HSCROLL = 0x0100
};
/* View callbacks, kinds 0 to 3: 0 (a list) the view is destroyed (0, 0, 0); 1 the top element
 * changed (element, reason, 0); 2 the browser was resized (0, 0, 0); 3 horizontal scroll
 * (position, maximum, 0). Integers travel as (void*)(intptr_t)value. */
typedef int (*QvmViewCallback)(QvmViewId view, void* data, void* a, void* b, void* c);

/* A view in a frame window of its own; title null for the default. */
QvmViewId QVMnewView(QvmBookId book, const char* widgetName, const char* title,
                     const char* viewName, unsigned long root, QvmViewCallback callback, void* data,
                     long flags);
/* A view without frame or toc whose browser is made inside the window of gui. */
QvmViewId QVMnewViewFromGUI(QvmBookId book, QvmGui* gui, const char* viewName, unsigned long root,
                            QvmViewCallback callback, void* data, long flags);
QvmViewId QVMnewViewFromX(QvmBookId book, Widget widget, const char* viewName, unsigned long root,
                          QvmViewCallback callback, void* data, long flags);
/* A framed view inside the caller's widget; layout 1 to 4 the toc position, searchPanel 1
 * shows and 2 hides the search panel. */
QvmViewId QVMnewCustomViewFromX(Widget widget, QvmBookId book, const char* widgetName,
                                const char* title, const char* viewName, const char* tocWidgetName,
                                unsigned long root, int layout, int searchPanel, int unused1,
                                int unused2, long flags);
int QVMdestroyView(QvmViewId view);
int QVMisViewFromGUI(QvmViewId view);
Widget QVMinqViewWidget(QvmViewId view);

int QVMmapView(QvmViewId view);
int QVMunmapView(QvmViewId view);
int QVMraiseView(QvmViewId view);
int QVMenableView(QvmViewId view, int enable);
int QVMsuggestViewGeometry(QvmViewId view, int width, int height);
void QVMstartViewWait(QvmViewId view);
void QVMendViewWait(QvmViewId view);
int QVMscrollViewUp(QvmViewId view);
int QVMscrollViewDown(QvmViewId view);
int QVMlineScrollViewUp(QvmViewId view);
int QVMlineScrollViewDown(QvmViewId view);
int QVMremoveViewScrollbars(QvmViewId view);
/* Runs the frame's menu item of that command word as if chosen; -1 when unknown. */
int QVMperformViewMenuAction(QvmViewId view, const char* command);
/* The text goes to the frame's search panel as its standard query; 2 without frame. */
int QVMperformViewQuery(QvmViewId view, const char* text);
QvmGui* QVMinqViewGUI(QvmViewId view);
/* Back to the place before; 0, or -1 when nothing was done. */
int QVMviewGoBack(QvmViewId view);

/* Positions, scrolling, selection, zoom and reset. */
QvmBookId QVMinqBook(QvmViewId view);
const char* QVMinqViewName(QvmViewId view);
unsigned long QVMinqRootElement(QvmViewId view);
QvmQueryId QVMinqViewQuery(QvmViewId view);
/* 0 frame, 1 its pane, 2 its bottom area, 3 toc, 4 browser, 5 menu bar; one shared record. */
QvmGui* QVMinqViewComponent(QvmViewId view, int which);
int QVMredrawView(QvmViewId view);
int QVMrebuildView(QvmViewId view);
/* 9 for an element outside the view's root subtree. */
int QVMscrollView(QvmViewId view, unsigned long element, int flag);
int QVMhscrollView(QvmViewId view, long position);
long QVMgetViewHorizPos(QvmViewId view);
long QVMgetViewHorizMax(QvmViewId view);
int QVMsetViewMode(QvmViewId view, int mode);
int QVMgetViewSelection(QvmViewId view, unsigned long* startElement, long* startOffset,
                        unsigned long* endElement, long* endOffset);
int QVMsetViewSelection(QvmViewId view, unsigned long startElement, long startOffset,
                        unsigned long endElement, long endOffset);
/* Forms 0 text, 1 SGML, 2 derived text, 3 derived SGML, 4 the location ("SGML_LOC"). */
int QVMcopyView(QvmViewId view, int form);
int QVMsetViewZoomFactor(QvmViewId view, double factor);
int QVMzoomView(QvmViewId view, double factor);
/* The container of the top (bottom) element, and at most length - 1 characters of its
 * attribute string. */
int QVMreportTopPosition(QvmViewId view, unsigned long* element, char* buffer, int length);
int QVMreportBottomPosition(QvmViewId view, unsigned long* element, char* buffer, int length);
int QVMreportElementHeight(QvmViewId view, unsigned long element, int width);
int QVMisElementVisible(QvmViewId view, unsigned long element);
/* Geometry records of the laid-out elements: element, x, y, width, height. */
typedef struct _QvmElemGeom {
    int32_t element;
    int32_t x, y, width, height;
} QvmElemGeom;
int QVMreportViewElements(QvmViewId view, QvmElemGeom** array, int* count);
void QVMfreeElemGeoms(QvmViewId view, QvmElemGeom* array);
/* Root 0 keeps the root, a null name the sheet; 0, 9 or 10. */
int QVMresetView(QvmViewId view, unsigned long root, const char* styleName);
int QVMresetViewToc(QvmViewId view, unsigned long root, const char* tocStyleName);
int QVMresetRevelatoryView(QvmViewId view, int on);
/* Layout code 1 to 4, search panel 1 shown or 2 hidden, 0, -1. */
typedef struct _QvmViewLayout {
    int32_t layout;
    int32_t searchPanel;
    int32_t reserved1;
    int32_t reserved2;
} QvmViewLayout;
int QVMgetViewLayout(QvmViewId view, QvmViewLayout* layout);
int QVMsetViewLayout(QvmViewId view, int layout, int searchPanel, int unused);
int QVMmapViewToc(QvmViewId view);
int QVMunmapViewToc(QvmViewId view);
/* Every view of the book laid out again. */
int QVMredrawAllViews(QvmBookId book);

/* Inline objects and view callbacks. */
/* Opens the element's script object; 9 when the element has no script. */
int QVMlaunchScript(QvmViewId view, unsigned long element);
int QVMremoveExref(QvmViewId view, QvmExrefId exref);
int QVMcloseAllExrefs(QvmViewId view);
int QVMaddViewCallback(QvmViewId view, int kind, QvmViewCallback callback, void* data);
int QVMinqViewCallback(QvmViewId view, int kind, QvmViewCallback* callback, void** data);

/* ---- toc views ---- */
typedef struct _QvmTocView* QvmTocViewId;
/* Toc-view callbacks, kinds 0 to 2: 0 (a list) destroyed (0, 0); 1 an entry was activated
 * (element, clicks); 2 resized (0, 0). Without kind 1 an activation moves a view of the book
 * to the element. */
typedef int (*QvmTocViewCallback)(QvmTocViewId tocView, void* data, void* a, void* b);
QvmTocViewId QVMnewTocViewFromGUI(QvmBookId book, QvmGui* gui, const char* styleName,
                                  unsigned long root, QvmTocViewCallback callback, void* data,
                                  long flags);
QvmTocViewId QVMnewTocViewFromX(QvmBookId book, Widget widget, const char* styleName,
                                unsigned long root, QvmTocViewCallback callback, void* data,
                                long flags);
/* A toc view over the view's own toc pane; the view keeps the pane. */
QvmTocViewId QVMnewAssociatedTocView(QvmViewId view);
int QVMdestroyTocView(QvmTocViewId tocView);
int QVMresetTocView(QvmTocViewId tocView, unsigned long root, const char* styleName);
int QVMaddTocViewCallback(QvmTocViewId tocView, int kind, QvmTocViewCallback callback, void* data);
int QVMinqTocViewCallback(QvmTocViewId tocView, int kind, QvmTocViewCallback* callback,
                          void** data);
int QVMmapTocView(QvmTocViewId tocView);
int QVMunmapTocView(QvmTocViewId tocView);
int QVMraiseTocView(QvmTocViewId tocView);
int QVMenableTocView(QvmTocViewId tocView, int active);
void QVMstartTocViewWait(QvmTocViewId tocView);
void QVMendTocViewWait(QvmTocViewId tocView);
int QVMremoveTocViewScrollbars(QvmTocViewId tocView);
int QVMscrollTocViewUp(QvmTocViewId tocView);
int QVMscrollTocViewDown(QvmTocViewId tocView);
int QVMlineScrollTocViewUp(QvmTocViewId tocView);
int QVMlineScrollTocViewDown(QvmTocViewId tocView);
QvmGui* QVMinqTocViewGUI(QvmTocViewId tocView);
Widget QVMinqTocViewWidget(QvmTocViewId tocView);
QvmBookId QVMinqTocViewBook(QvmTocViewId tocView);
int QVMsetTocViewZoomFactor(QvmTocViewId tocView, double factor);
int QVMsetTocMode(QvmTocViewId tocView, int mode);
int QVMselectTocElement(QvmTocViewId tocView, unsigned long element, int on);
int QVMselectTocRecord(QvmTocViewId tocView, long line, int on);
/* Forms 0 content, 1 content as SGML, 5 titles, 6 titles as SGML. */
int QVMcopyToc(QvmTocViewId tocView, int form);
/* callback(tocView, data, element) per selected entry, then once with 0; a 0 result stops. */
typedef int (*QvmTocSelectionProc)(QvmTocViewId tocView, void* data, unsigned long element);
int QVMgenerateTocSelections(QvmTocViewId tocView, QvmTocSelectionProc callback, void* data);
int QVMgetTocSelectionStatus(QvmTocViewId tocView);
long QVMgetTocSize(QvmTocViewId tocView);
int QVMgetTocLevel(QvmTocViewId tocView, long line);
unsigned long QVMgetTocElement(QvmTocViewId tocView, long line);
long QVMgetTocRecord(QvmTocViewId tocView, unsigned long element);
long QVMgetTocActiveRecord(QvmTocViewId tocView);
long QVMgetTocTop(QvmTocViewId tocView);
long QVMgetTocBottom(QvmTocViewId tocView);
int QVMexpandToc(QvmTocViewId tocView, long line);
int QVMcollapseToc(QvmTocViewId tocView, long line);
int QVMscrollToc(QvmTocViewId tocView, long line);
int QVMscrollTocToElement(QvmTocViewId tocView, unsigned long element);
int QVMsetTocActiveSection(QvmTocViewId tocView, unsigned long element);

/* ---- collection queries ---- */
/* Flags bit 1: the element index instead of the per-book word counts. Null with 12 when the
 * database has no collection index, else as for book queries (13 for stop words only). */
QvmLibQueryId QVMnewLibQuery(QvmContextId context, const char* database, const char* text,
                             int flags);
/* The book's hit count, -1 when the collection does not know the book. Flags bit 2 asks for
 * an exact count when the collection's counts are estimates. */
long QVMlibQuery(QvmLibQueryId query, const char* database, const char* book, int flags);
void QVMdestroyLibQuery(QvmLibQueryId query);

/* ---- plug-ins and sequences ---- */
struct _QvmPluginInfo;
typedef void (*QvmPluginDestroyProc)(struct _QvmPluginInfo* info);
/* Handed to every plug-in's entry points "QVM_PLUGINinit" and "QVM_PLUGINdestroy". */
typedef struct _QvmPluginInfo {
    QvmContextId context;
    void* applicationData;
    void* pluginData;
    QvmPluginDestroyProc destroyCallback;
} QvmPluginInfo;
/* Loads the ";"-separated plug-ins from the ";"-separated search path; only absolute
 * directories of the path are searched. */
int QVMpluginInit(QvmPluginInfo* info, const char* plugins, const char* searchPath);
int QVMpluginAdd(QvmPluginInfo* info, const char* file, const char* initName,
                 const char* destroyName);
int QVMpluginSetDestroyCallback(QvmPluginInfo* info, QvmPluginDestroyProc callback);
QvmPluginDestroyProc QVMpluginInqDestroyCallback(QvmPluginInfo* info);

/* ---- graphics ----
 * A raster (type 0) or CGM (type 1) picture viewer in a raster window of its own or in a
 * widget of the caller's. Callback kinds: 0 destroy (a list), 1 point picked (x, y), 2 region
 * picked (x, y, width, height); without a kind-2 callback a picked region zooms the viewer. */
typedef int (*QvmGraphicCallbackProc)(QvmGraphicId graphic, void* data, int a, int b, int c, int d);
QvmGraphicId QVMnewGraphic(QvmContextId context, const char* title, int type);
QvmGraphicId QVMnewGraphicFromGUI(QvmContextId context, QvmGui* gui, int type);
QvmGraphicId QVMnewGraphicFromX(QvmContextId context, Widget widget, int type);
int QVMdestroyGraphic(QvmGraphicId graphic);
/* 0 loaded, 2 a CGM file the viewer could not open, -1 otherwise. */
int QVMloadGraphicFile(QvmGraphicId graphic, const char* path);
/* A raster graphic's image from the caller's loader: it makes the pixmap (and possibly a
 * colour map; both X ids) and gives the size and depth; 1 on success. 0, or -1 (also for a CGM
 * graphic). */
typedef int (*QvmGraphicLoaderProc)(void* data, char* name, unsigned long* pixmap,
                                    unsigned long* colormap, int* width, int* height, int* depth);
int QVMloadGraphicFileFromProc(QvmGraphicId graphic, const char* name, QvmGraphicLoaderProc loader,
                               void* loaderData);
int QVMsetDefaultGraphicGeometry(QvmGraphicId graphic, int width, int height);
int QVMgetGraphicDimensions(QvmGraphicId graphic, int* width, int* height);
int QVMnormalizeGraphicCoords(QvmGraphicId graphic, int x, int y, double* px, double* py);
int QVMgraphicZoom(QvmGraphicId graphic, double factor);
int QVMgraphicZoomToRegion(QvmGraphicId graphic, int x, int y, int width, int height);
int QVMgraphicZoomReset(QvmGraphicId graphic);
int QVMhighlightGraphicRegion(QvmGraphicId graphic, int x, int y, int width, int height);
int QVMunhighlightGraphicRegion(QvmGraphicId graphic);
int QVMaddGraphicCallback(QvmGraphicId graphic, int kind, QvmGraphicCallbackProc callback,
                          void* data);
int QVMinqGraphicCallback(QvmGraphicId graphic, int kind, QvmGraphicCallbackProc* callback,
                          void** data);
int QVMmapGraphic(QvmGraphicId graphic);
/* The file a figure name given by an element of the book names, read as every figure and
 * inline file of a book is: a relative name under the book's figures folder, an absolute one
 * only under the data directory or the book's library; no "..", no $VAR or ~ expanded. 1 with
 * the path in path (size bytes), else 0 and path empty. */
int QVMfigureFile(QvmBookId book, unsigned long element, const char* name, char* path, int size);
int QVMunmapGraphic(QvmGraphicId graphic);
int QVMraiseGraphic(QvmGraphicId graphic);
int QVMlowerGraphic(QvmGraphicId graphic);
int QVMenableGraphic(QvmGraphicId graphic, int active);
int QVMremoveGraphicScrollbars(QvmGraphicId graphic);
QvmGui* QVMinqGraphicGUI(QvmGraphicId graphic);
Widget QVMinqGraphicWidget(QvmGraphicId graphic);
QvmGraphicId QVMnewRaster(QvmContextId context, const char* title);
QvmGraphicId QVMnewRasterFromX(QvmContextId context, Widget widget);
int QVMdestroyRaster(QvmGraphicId graphic);
int QVMloadRasterFile(QvmGraphicId graphic, const char* path);
Widget QVMinqRasterWidget(QvmGraphicId graphic);
int QVMmapRaster(QvmGraphicId graphic);
int QVMunmapRaster(QvmGraphicId graphic);
int QVMraiseRaster(QvmGraphicId graphic);
int QVMlowerRaster(QvmGraphicId graphic);
int QVMaddRasterCallback(QvmGraphicId graphic, int kind, QvmGraphicCallbackProc callback,
                         void* data);
int QVMhighlightRasterRegion(QvmGraphicId graphic, int x, int y, int width, int height);
int QVMunhighlightRasterRegion(QvmGraphicId graphic);

/* ---- printing ----
 * PostScript to the file of option 0, else to the spooler command configured for the printer
 * of option 5 (started without a shell), or to the caller's stream (never closed here). */
QvmPrintId QVMnewPrintContext(QvmBookId book, const char* sheetName, FILE* stream);
void QVMdestroyPrintContext(QvmPrintId print);
int QVMprintElement(QvmPrintId print, unsigned long element);
/* Bit 1 graphics, bit 2 annotation objects; a null print sets the default of section prints. */
int QVMprintControl(QvmPrintId print, int control);
void QVMprintCancel(QvmPrintId print);
int QVMprintGraphic(QvmPrintId print, const char* fileName);
int QVMprintGraphicImage(QvmPrintId print, const char* fileName, int cgm);
int QVMprintSections(QvmBookId book, const char* sheetName, FILE* stream);
int QVMprintTocViewSections(QvmTocViewId tocView, const char* sheetName, FILE* stream);
int QVMprintViewSections(QvmViewId view);

/* Snapshots taken at the start; handles made or destroyed later do not change them. */
struct _Ilist* QVMstartColWinSequence(QvmContextId context);
struct _QvmColWin* QVMnextColWinSequence(struct _Ilist* sequence);
void QVMdestroyColWinSequence(struct _Ilist* sequence);
struct _Ilist* QVMstartBookSequence(QvmContextId context);
QvmBookId QVMnextBookSequence(struct _Ilist* sequence);
void QVMdestroyBookSequence(struct _Ilist* sequence);
struct _Ilist* QVMstartViewSequence(QvmBookId book);
QvmViewId QVMnextViewSequence(struct _Ilist* sequence);
void QVMdestroyViewSequence(struct _Ilist* sequence);
struct _Ilist* QVMstartTocViewSequence(QvmBookId book);
struct _QvmTocView* QVMnextTocViewSequence(struct _Ilist* sequence);
void QVMdestroyTocViewSequence(struct _Ilist* sequence);

/* ---- Book annotations ---- */
/* One annotation as the walks and the info call give it; strings stay valid while the book is
 * open. */
typedef struct _QvmAnnotationInfo {
    const char* title;
    const char* linkType;
    const char* owner;
    const char* targetType;
    const char* targetValue;
    long time;
    long isPublic;
} QvmAnnotationInfo;
/* Visibility: 0 private, 1 public. -1 when a text holds an apostrophe (message 2267), the
 * store refuses or the user's file cannot be written. */
int QVMaddAnnotation(QvmBookId book, unsigned long element, const char* title, int visibility,
                     const char* linkType, const char* targetType, const char* targetValue);
int QVMclearAnnotations(QvmBookId book);
/* which >= 0 the user's private annotations, < 0 the public ones. */
int QVMsaveAnnotations(QvmBookId book, int which, const char* path);
int QVMloadAnnotations(QvmBookId book, const char* path);
int QVMstartAnnotationSequence(QvmBookId book, unsigned long element);
int QVMnextAnnotationSequence(QvmBookId book, QvmAnnotationInfo* record);
/* number counts from 1, newest first. */
int QVMgetAnnotationInfo(QvmBookId book, QvmAnnotationInfo* record, unsigned long element,
                         int number);
int QVMstartFullAnnotationSequence(QvmBookId book);
int QVMnextFullAnnotationSequence(QvmBookId book, unsigned long* element,
                                  QvmAnnotationInfo* record);
/* Opens the element's annotation of that title into its live object; -1 when there is none,
 * it has no target, or its target may not be opened from an annotation (message 4268: another
 * user's annotation opens only links and that user's own notes, none starts a program). */
int QVMlaunchAnnot(QvmViewId view, unsigned long element, const char* title);
/* Makes an annotation through the annotation kind of that name; quotes in title become '_'
 * in place. -1 for an unknown kind. */
int QVMaddAnnotationAsUser(QvmViewId view, unsigned long element, char* title, int access,
                           const char* scriptName);
int QVMdeleteAnnotation(QvmBookId book, unsigned long element, const char* title);
int QVMcreateAnnotationWindow(QvmViewId view);
int QVMmapAnnotationWindow(QvmViewId view);
int QVMunmapAnnotationWindow(QvmViewId view);
/* The view's annotation window, made on first use (2 without a display, -1 when it cannot be
 * made) and kept while hidden; the view's marks follow the window's filter while it is up. */
int QVMmapAnnotWindow(QvmViewId view);
int QVMunmapAnnotWindow(QvmViewId view);

/* ---- Host items in the menus of engine windows ---- */
typedef class MenuItem _QvmMenuItem;
typedef void (*QvmMenuCallbackProc)(QvmContextId context, _QvmMenuItem* item, void* data);
typedef int QvmMenuItemFlags;
enum {
    QVM_MENU_ITEM_CHECKABLE = 1,
    QVM_MENU_ITEM_SEPARATOR_BEFORE = 2,
    QVM_MENU_ITEM_SEPARATOR_AFTER = 4
};
/* Results: 0 done, 4 out of memory, 16 null item or label or a window without a menu, 17 a
 * checked state asked of a plain item, -1 any other refusal. The adder returns the item, or
 * null with the last error code set. */
_QvmMenuItem* QVMmenuAddViewItem(QvmViewId view, const char* label, QvmMenuItemFlags flags,
                                 QvmMenuCallbackProc callback, void* data);
_QvmMenuItem* QVMmenuAddGraphicItem(QvmGraphicId graphic, const char* label, QvmMenuItemFlags flags,
                                    QvmMenuCallbackProc callback, void* data);
_QvmMenuItem* QVMmenuAddColWinItem(struct _QvmColWin* window, const char* label,
                                   QvmMenuItemFlags flags, QvmMenuCallbackProc callback,
                                   void* data);
int QVMmenuRenameItem(_QvmMenuItem* item, const char* label);
int QVMmenuRemoveItem(_QvmMenuItem* item);
int QVMmenuEnableItem(_QvmMenuItem* item, int on);
int QVMmenuCheckItem(_QvmMenuItem* item, int on);
int QVMmenuInqItemEnabled(_QvmMenuItem* item, int* enabled);
int QVMmenuInqItemChecked(_QvmMenuItem* item, int* checked);
QvmViewId QVMmenuInqView(_QvmMenuItem* item);
QvmGraphicId QVMmenuInqGraphic(_QvmMenuItem* item);
struct _QvmColWin* QVMmenuInqColWin(_QvmMenuItem* item);
/* 1 view, 2 graphic, 3 collection window; 0 for an item of no engine window. */
int QVMmenuInqWindowType(_QvmMenuItem* item);

/* ---- Application windows ---- */
/* The reader's main window: sets the book databases, makes the frame window in frame-window
 * mode and, unless the context has one already, a collection window listing the databases'
 * books; quit is then added to the quit callbacks (kind 1). 0, or -1. */
int QVMcreateMainWindow(QvmContextId context, const char* name, const char* title,
                        const char* databases, QvmApplicationCallbackProc quit, void* data);
/* The newest collection window: 0, or 3 when there is none. */
int QVMmapMainWindow(QvmContextId context);
int QVMunmapMainWindow(QvmContextId context);
/* 1 when the window manager closed a window of the context and none of the context's windows
   is shown any more: an application made of the engine's windows has lost its last one. */
int QVMlastWindowClosed(QvmContextId context);
struct _QvmColWin* QVMinqDefaultColWin(QvmContextId context);
/* Reads the window's book list again; 0, or -1. */
int QVMupdateColWin(struct _QvmColWin* window, const char* text);
/* The window's answers: 0, 15 when the buffer is too small, -1 otherwise. */
int QVMinqActiveCols(struct _QvmColWin* window, char* buffer, int size, short* length,
                     short* count);
int QVMinqCurrentBook(struct _QvmColWin* window, char* buffer, int size, short* length,
                      char* buffer2, int size2, short* length2);
int QVMinqColAlias(struct _QvmColWin* window, const char* collection, char* buffer, int size,
                   short* length);

/* ---- Help ---- */
/* Shows the help book at the element whose ID matches the key, a widget path of names joined
 * by ",": the whole path and its tails first, then the path cut by its last name; the book's
 * first element when nothing matches. The key is cut in place. 0, or -1 without help book or
 * view. */
int QVMshowHelp(QvmContextId context, char* key);

/* ---- History records ---- */
typedef struct _QvmHistory* QvmHistoryId;
/* A record of at most maximum events, recording off until toggled on. */
QvmHistoryId QVMnewHistory(QvmContextId context, int maximum);
int QVMtoggleHistory(QvmHistoryId history, int on);
void QVMdestroyHistory(QvmHistoryId history);
/* A location event of the view's element: position 0 appends, 1 prepends, n inserts at n. */
int QVMaddHistoryItem(QvmHistoryId history, int position, QvmViewId view, unsigned long element,
                      const char* title);
/* A script event of the view's element in the histories that record: a window that the host's
 * own script opened for the element (a figure, say), which replaying launches again. */
void QVMrecordScriptEvent(QvmViewId view, unsigned long element, const char* script,
                          const char* text);
/* n 0 deletes the last event. */
int QVMdeleteHistoryItem(QvmHistoryId history, int n);
int QVMsaveHistory(QvmHistoryId history, const char* path);
int QVMloadHistory(QvmHistoryId history, const char* path);
/* Opens the event's book when needed, finds or makes its view and repeats the event; 0, or
 * -1 when the book, its revision or the view does not fit (reported in an error box). */
int QVMplayHistoryItem(QvmHistoryId history, int n);
/* The record's own window with its events, made on first use; -1 when it cannot be made.
 * Unmapping and raising need the window. */
int QVMmapHistory(QvmHistoryId history);
int QVMunmapHistory(QvmHistoryId history);
int QVMraiseHistory(QvmHistoryId history);
/* A new history window of the context, asking for a file to open when open is set; 2 without
 * a display, -1 when it cannot be made. */
int QVMshowHistWindow(QvmContextId context, int open);
/* Events count from 1; -1 is the last. */
int QVMinqHistorySize(QvmHistoryId history);
const char* QVMinqHistoryBook(QvmHistoryId history, int n);
const char* QVMinqHistoryView(QvmHistoryId history, int n);
const char* QVMinqHistoryTitle(QvmHistoryId history, int n);
unsigned long QVMinqHistoryRoot(QvmHistoryId history, int n);
unsigned long QVMinqHistoryElement(QvmHistoryId history, int n);
unsigned long QVMinqHistorySerialNumber(QvmHistoryId history);

#pragma GCC visibility pop
#endif
