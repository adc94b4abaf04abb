// "jqr-reveal", "jqr-table" and "jqr-footnote": the element's own subtree in a small framed
// view rooted at the element. The object owns that view; either side may go first.
#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "engine/base/err.h"
#include "engine/base/os.h"
#include "engine/base/path.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/book/et.h"
#include "jqr/ftwin/Ftwin.h"
#include "engine/styles/styles.h"
#include "jqr/pg/Pg.h"
#include "jqr/printer/Printer.h"
#include "jqr/qvm/qvm_print.h"
#include "jqr/qvm/qvm_builtin.h"

namespace {

// Building goes from attributes to window: _QVMrevealConstruct fills a RevealScript, works out
// name, title, sheet and size with the helpers here, records the event in the parent view, then
// creates, sizes and maps the small view. The record is the object handed back, and refresh and
// destroy get it again as their data. Its exref doubles as the teardown flag: the side that ends
// first clears it, so the other side's call does not free the record again. Printing keeps no
// record and only lends the printer another sheet for one element.
enum {
    REVEAL_NAME = 64,
    REVEAL_TABLE_ROW = 86,
    REVEAL_SHEET_ROW = 68, // "%s/%s.v"
    REVEAL_WIDTH = 450,
    REVEAL_HEIGHT = 275,
    REVEAL_FLAGS = QVM_VIEW_MENUBAR | QVM_VIEW_SEARCH | QVM_VIEW_REVELATORY
};

// Allocated by construct and freed by _QVMrevealDestroy. The view field is the one that holds the
// element, revealView the small one.
struct RevealScript {
    unsigned long element;
    QvmViewId view;
    QvmViewId revealView;
    // Null when construct was given none or once teardown has begun; the close callback then
    // leaves the record alone.
    QvmExrefId exref;
};

// Looks at the first letter alone, in either case: "yes", "True" and "t" count, "1" and an empty
// value do not.
bool revealYesOrTrue(const char* value)
{
    return value &&
           (tolower((unsigned char)*value) == 'y' || tolower((unsigned char)*value) == 't');
}

// The buffer must hold REVEAL_NAME bytes, the size passed on. It is emptied first, so a missing
// attribute reads as an empty string.
const char* revealAttribute(const char* attributes, const char* name, char* buffer)
{
    buffer[0] = '\0';
    if (attributes)
        UTILgetAttr(attributes, name, buffer, REVEAL_NAME, strXtab_lower);
    return buffer;
}

// A size revealAttribute: the default without it, -1 (no size) for 0 or less.
int revealDimension(const char* attributes, const char* name, int fallback)
{
    char value[REVEAL_NAME];
    if (!*revealAttribute(attributes, name, value))
        return fallback;
    // Text with no leading number gives 0, so "300" yields 300 while "0", "-5" and "wide" all
    // yield -1.
    int number = atoi(value);
    return number > 0 ? number : -1;
}

// With the exref still set, the close came from the small view's side, so the object is taken out
// of the parent view and then freed. With it null nothing is done, which _QVMrevealDestroy relies
// on when it closes the view itself.
int revealHandleRevealClose(QvmViewId, void* data, void*, void*, void*)
{
    auto* record = static_cast<RevealScript*>(data);
    if (!record->exref)
        return 0;
    QVMremoveExref(record->view, record->exref);
    record->exref = nullptr;
    _QVMrevealDestroy(record->view, record, nullptr, record->element);
    return 0;
}

void revealShowHide(QvmContextId, void* data, int show)
{
    auto* record = static_cast<RevealScript*>(data);
    if (!record || !record->revealView || !record->revealView->frame)
        return;
    if (show)
        record->revealView->frame->map();
    else
        record->revealView->frame->unmap();
}

// Width and height come in points, and -1 passes through unconverted. Nothing is suggested when
// the context has no pg or the motifResizeBug resource is set.
void revealSuggestGeometry(QvmViewId revealView, int width, int height)
{
    _QvmContext* context = revealView->context;
    int bug = 0;
    if (!context->pg || (context->pg->getResource("motifResizeBug", &bug) && bug))
        return;
    if (width != -1)
        width = _QVMpointsToPixels(context, width);
    if (height != -1)
        height = _QVMpointsToPixels(context, height);
    QVMsuggestViewGeometry(revealView, width, height);
}

} // namespace

void* _QVMrevealConstruct(QvmViewId view, void* styleName, QvmExrefId exref, unsigned long element,
                          const char* attributes)
{
    auto* record = static_cast<RevealScript*>(OScalloc(sizeof(RevealScript)));
    if (!record) {
        ERRraise(view->context->err, ENGINE_ERR_CANNOT_ALLOCATE, "reveal script");
        return nullptr;
    }
    *record = {element, view, nullptr, exref};
    const char* defaultName = static_cast<const char*>(styleName);
    // The script's default is compared by text with path row 86, the data jqr-table is registered
    // with, so tables get horizontal scrolling without asking. The hscroll attribute can only add
    // the flag.
    long flags =
        defaultName && !strcmp(defaultName, PATHget(REVEAL_TABLE_ROW)) ? QVM_VIEW_HSCROLL : 0;
    char value[REVEAL_NAME], title[REVEAL_NAME], sheet[REVEAL_NAME], name[REVEAL_NAME];
    if (revealYesOrTrue(revealAttribute(attributes, "hscroll", value)))
        flags |= QVM_VIEW_HSCROLL;
    revealAttribute(attributes, "title", title);
    revealAttribute(attributes, "stylesheet", sheet);
    revealAttribute(attributes, "viewname", name);
    int width = revealDimension(attributes, "width", REVEAL_WIDTH);
    int height = revealDimension(attributes, "height", REVEAL_HEIGHT);
    // Names fall back from the script's default to the element's type, then to an empty string.
    // For jqr-reveal on a FIGURE element without attributes, the sheet becomes "figure" while
    // title and view name stay "FIGURE"; a sheet given as an attribute keeps its case.
    if (!defaultName)
        defaultName = ETgetShortType(view->book->tree, (EtElement)element);
    if (!defaultName)
        defaultName = "";
    if (!*sheet) {
        snprintf(sheet, sizeof sheet, "%s", defaultName);
        for (char* c = sheet; *c; c++)
            *c = (char)tolower((unsigned char)*c);
    }
    if (!*title)
        snprintf(title, sizeof title, "%s", defaultName);
    if (!*name)
        snprintf(name, sizeof name, "%s", defaultName);
    _QVMrecordScriptEvent(view, element, title, nullptr);
    // The record goes in as the close callback's data, so it has to exist before the view does.
    record->revealView = QVMnewView(view->book, name, title, sheet, element,
                                    revealHandleRevealClose, record, flags | REVEAL_FLAGS);
    if (!record->revealView) {
        OSfree(record);
        return nullptr;
    }
    revealSuggestGeometry(record->revealView, width, height);
    if (view->query && view->frame && record->revealView->frame)
        record->revealView->frame->initiateQuery(view->frame);
    if (exref)
        exref->showHide = revealShowHide;
    QVMsetActiveView(view->book, record->revealView);
    QVMmapView(record->revealView);
    return record;
}

// Uses the view that construct made: it is activated and mapped again, not rebuilt.
void _QVMrevealRefresh(QvmViewId view, void* data, QvmExrefId, unsigned long)
{
    auto* record = static_cast<RevealScript*>(data);
    if (!record || !record->revealView)
        return;
    QVMsetActiveView(view->book, record->revealView);
    QVMmapView(record->revealView);
}

void _QVMrevealDestroy(QvmViewId, void* data, QvmExrefId, unsigned long)
{
    auto* record = static_cast<RevealScript*>(data);
    if (!record)
        return;
    // Cleared before the view is destroyed: the close callback then returns at once instead of
    // coming back here and freeing the record twice.
    record->exref = nullptr;
    if (record->revealView)
        _QVMdestroyView(record->revealView, 1);
    OSfree(record);
}

QvmViewId _QVMrevealView(void* object)
{
    return object ? static_cast<RevealScript*>(object)->revealView : nullptr;
}

// The sheet: the "stylesheet" revealAttribute, else the script's default, else the element's type.
int _QVMrevealPrint(QvmPrintId print, void* styleName, unsigned long element,
                    const char* attributes)
{
    if (!print || !print->book || !print->printer)
        return -1;
    char name[REVEAL_NAME];
    revealAttribute(attributes, "stylesheet", name);
    if (!*name)
        snprintf(name, sizeof name, "%s",
                 styleName ? static_cast<const char*>(styleName)
                           : ETgetShortType(print->book->tree, (EtElement)element));
    // The final 0 keeps the display's resolution out of the sheet, which is used here for the
    // printer.
    _Styles* sheet = _QVMloadSdb(print->book, name, REVEAL_SHEET_ROW, nullptr, 0);
    if (!sheet)
        return -1;
    STYLESsetRevelatoryEid(sheet, element);
    print->printer->setRenderer(print->book->tree, sheet);
    print->printer->printElement(element);
    // The job's own sheet goes back before the borrowed one is destroyed, so the printer is not
    // left rendering with freed styles.
    if (print->styles)
        print->printer->setRenderer(print->book->tree, print->styles);
    STYLESdestroy(sheet);
    return 0;
}
