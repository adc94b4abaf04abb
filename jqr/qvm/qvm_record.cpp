// Recording a view's events: each goes into the view's go-back list and into every history
// that is recording. A place shown is a location event; a launch or reveal (table, footnote)
// object that ran its script is a script event, which plays back by running the element's
// script again.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "engine/annot/his.h"
#include "engine/base/os.h"
#include "engine/book/et.h"
#include "jqr/browser/Browser.h"
#include "jqr/qvm/qvm_book.h"

namespace {

enum { TITLE_ALIAS = 240, TITLE_NAMED = 252, LOCATION_ALIAS = 56, LOCATION_TEXT = 54 };

// The go-back list follows the view: the place gone back to becomes the newest, then the
// element's place is added.
void recordGoBack(_QvmView* view, unsigned long element, const char* title)
{
    if (!view->history || view->backMark == 0)
        return;
    if (view->backMark < 0) {
        int n = -view->backMark;
        long root = 0;
        const char* viewName = HISTinqView(view->history, n, &root);
        int revision = 0;
        const char* bookName = HISTinqBook(view->history, n, &revision);
        HISTinsertItem(view->history, 0, HISTinqTitle(view->history, n),
                       HISTinqGenre(view->history, n), HISTinqVbook(view->history, n), bookName,
                       revision, viewName, root, HISTinqElement(view->history, n),
                       HISTinqTimestamp(view->history, n));
    }
    _Et* tree = view->book->tree;
    HISTinsertItem(view->history, 0, title, QVM_LOCATION_EVENT, "",
                   ETgetName(tree, (EtElement)element), ETgetRevision(tree, (EtElement)element),
                   view->name, (long)view->root, (long)element, OStime());
    view->backMark = view->backMark <= 0 ? 1 : view->backMark + 1;
}

// A place's title: the book's alias and the start of the element's text.
void locationTitle(_QvmView* view, unsigned long element, char* title, size_t size)
{
    char text[LOCATION_TEXT];
    _QVMgetElementText(view->book->tree, element, text, sizeof text);
    for (char* c = text; *c; c++)
        if (isspace((unsigned char)*c))
            *c = ' ';
    snprintf(title, size, "%.*s: %s...", LOCATION_ALIAS, view->book->alias, text);
}

} // namespace

void _QVMrecordSimpleEvent(_QvmView* view, unsigned long element, const char* title, int genre)
{
    if (!view || !view->book)
        return;
    recordGoBack(view, element, title);
    _QVMrecordIntoHistories(view, element, title, genre);
}

void _QVMrecordLocationEvent(_QvmView* view, unsigned long element)
{
    if (!view->book)
        return;
    char title[QVM_SCRATCH];
    locationTitle(view, element, title, sizeof title);
    _QVMrecordSimpleEvent(view, element, title, QVM_LOCATION_EVENT);
}

// Scrolling by lines records no place, so the place a jump leaves is taken first: going back
// returns there. The place the view was last moved to (or gone back to) is not taken twice.
int _QVMsnapshotView(_QvmView* view)
{
    if (!view || !view->book || !view->history || !view->browser)
        return -1;
    unsigned long top = view->browser->top.eid;
    if (!top)
        return -1;
    int size = HISTinqSize(view->history);
    int newest = view->backMark < 0 ? -view->backMark : size;
    long root = 0;
    if (newest >= 1 && newest <= size && HISTinqView(view->history, newest, &root) &&
        (unsigned long)root == view->root &&
        (unsigned long)HISTinqElement(view->history, newest) == top)
        return 0;
    char title[QVM_SCRATCH];
    locationTitle(view, top, title, sizeof title);
    recordGoBack(view, top, title);
    return 0;
}

void QVMrecordScriptEvent(QvmViewId view, unsigned long element, const char* script,
                          const char* text)
{
    _QVMrecordScriptEvent(view, element, script, text);
}

void _QVMrecordScriptEvent(_QvmView* view, unsigned long element, const char* script,
                           const char* attributes)
{
    if (!view || !view->book)
        return;
    char title[QVM_SCRATCH];
    snprintf(title, TITLE_NAMED + 1, "%.*s: %s", TITLE_ALIAS, view->book->alias,
             script ? script : "");
    if (attributes && *attributes) {
        size_t used = strlen(title);
        snprintf(title + used, sizeof title - used, "%s%s", script && *script ? " " : "",
                 attributes);
    }
    _QVMrecordSimpleEvent(view, element, title, QVM_SCRIPT_EVENT);
}
