// Applying a query to a view's browser and table of contents, and stepping through its hits.
#include "jqr/browser/Browser.h"
#include "jqr/qvm/qvm_private.h"
#include "jqr/toc/Toc.h"

namespace {

// The toc's mark mode: 1 counts, 2 logarithmic magnitudes, 4 bars; others from option 1.
int tocMarkMode(_QvmContext* context, int markMode)
{
    switch (markMode) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 4;
    default:
        break;
    }
    // Reached for any mode outside 0 to 2, such as the -1 passed by _QVMqueryUpdateFulltext. An
    // option value of 1 gives 4, 2 gives 2, and everything else gives 1.
    long feedback = (long)(intptr_t)QVMgetOption(context, QVM_OPTION_FEEDBACK);
    return feedback == 1 ? 4 : feedback == 2 ? 2 : 1;
}

// Lets a null query travel through the update functions as null hits.
_IndexQuery* hitsOf(QvmQueryId query)
{
    return query ? query->result : nullptr;
}

} // namespace

int _QVMqueryUpdateToc(QvmQueryId query, _QvmBook* book, Toc* toc, int markMode)
{
    if (!book || !toc)
        return -1;
    toc->setQuery(hitsOf(query), tocMarkMode(book->context, markMode));
    return 0;
}

int _QVMqueryUpdateFulltext(QvmQueryId query, QvmViewId view, int redraw, int toFirst)
{
    if (!view || !view->browser)
        return 0;
    view->browser->setLookup(hitsOf(query), 0);
    if (view->toc)
        _QVMqueryUpdateToc(query, view->book, view->toc, -1);
    if (!redraw)
        return 0;
    // A successful move to the first hit ends the call without the explicit redraw. If there is no
    // query or the move fails, control falls through to redraw, so the new lookup still gets
    // shown.
    if (query && toFirst && view->browser->first())
        return 0;
    view->browser->redraw();
    return 0;
}

int QVMqueryUpdateFulltext(QvmQueryId query, QvmViewId view, int redraw)
{
    return _QVMqueryUpdateFulltext(query, view, redraw, 0);
}

int QVMqueryUpdateFulltextNext(QvmQueryId query, QvmViewId view, int redraw)
{
    return _QVMqueryUpdateFulltext(query, view, redraw, 1);
}

// The query is only tested for null here. The browser steps through the hits last given to
// setLookup, so an update with the same query has to come first. The next and previous functions
// work the same way.
int QVMqueryFirstFulltext(QvmQueryId query, QvmViewId view)
{
    return query && view && view->browser && view->browser->first() ? 0 : -1;
}

int QVMqueryNextFulltext(QvmQueryId query, QvmViewId view)
{
    return query && view && view->browser && view->browser->next() ? 0 : -1;
}

int QVMqueryPreviousFulltext(QvmQueryId query, QvmViewId view)
{
    return query && view && view->browser && view->browser->previous() ? 0 : -1;
}

int QVMqueryUpdateToc(...)
{
    return -1;
}

int QVMqueryUpdateTocView(QvmQueryId query, _QvmTocView* tocView, int markMode)
{
    if (!tocView)
        return -1;
    return _QVMqueryUpdateToc(query, tocView->book, tocView->toc, markMode);
}
