/*
 * Looks a glossary term up by name in a list of books and shows the entry in the window inherited
 * from JmGlossView. glossary() tries the books in turn through checkGlossBook(), which queries one
 * book for a candidate and has checkGlossEid() confirm it before update() displays it. The close
 * button and the window manager's messages end in doDelete(), after which the object is gone.
 */
#include "locations/brevia/BzGlossView.h"

#include <Xm/Xm.h>

#include "locations/books/JmBook.h"
#include "locations/books/JmLibrary.h"
#include "locations/brevia/BreviaLocMgr.h"
#include "platform/wf/WfSharedDialogs.h"

BzGlossView::BzGlossView(const char* name, BreviaLocMgr* mgr) : JmGlossView(name), _mgr(mgr)
{
}

BzGlossView::~BzGlossView()
{
    // The inherited resize callback holds this object as its client data, so it must go before the
    // views and the object do.
    if (_clipW)
        XtRemoveAllCallbacks(_clipW, XmNresizeCallback);
    // The header view of a reveal goes with the window too, not only the main view.
    releaseViews();
    if (_mgr)
        _mgr->glossDying();
}

Widget BzGlossView::setUpInterface(Widget parent)
{
    Widget form = JmGlossView::setUpInterface(parent);
    if (Widget close = form ? XtNameToWidget(form, "close") : nullptr) {
        // The base class's callback only hides the window; it is replaced, not joined, by the one
        // that deletes it.
        XtRemoveAllCallbacks(close, XmNactivateCallback);
        XtAddCallback(close, XmNactivateCallback, quitCB, this);
    }
    return form;
}

void BzGlossView::quitCB(Widget, XtPointer client, XtPointer)
{
    static_cast<BzGlossView*>(client)->doDelete();
}

void BzGlossView::handleWmDeleteMessage()
{
    doDelete();
}

void BzGlossView::handleWmQuitMessage()
{
    doDelete();
}

void BzGlossView::doDelete()
{
    // The object must have come from new, and a caller may not touch it after this returns.
    delete this;
}

JmStr BzGlossView::notFoundText(const JmStr& term)
{
    return JmStr("Couldn't find glossary term \"") | term |
           "\".\nYou may not have some of the standard Ostrel BreVia books installed.\n"
           "You can install the KWB glossary and other books from your latest Ostrel CD.";
}

void BzGlossView::glossary(JmLibrary* lib, JmStrArray& books, JmStr& term, double zoom)
{
    // The first book that confirms the term wins, so the order of the list decides; the book named
    // "glossary" is the last resort.
    for (unsigned int i = 0; i < books.length(); i++)
        if (checkGlossBook(lib, books[i], term, zoom))
            return;
    if (checkGlossBook(lib, JmStr("glossary"), term, zoom))
        return;
    getTheErrorDialog()->post(notFoundText(term));
}

unsigned char BzGlossView::checkGlossBook(JmLibrary* lib, const JmStr& bookName, JmStr& term,
                                          double zoom)
{
    JmBook* record = lib ? lib->find(bookName, nullptr) : nullptr;
    if (!record)
        return 0;
    if (!record->bId())
        record->open(1);
    if (!record->bId())
        return 0;
    // "containing" also accepts longer entries, such as "widget tree" for "widget", so
    // checkGlossEid() has the last word.
    JmStr query = JmStr("parent(query(<GLOSSARYENTRY> containing '") | term | "'))";
    unsigned long element = JmLibrary::getAttrib(record->bId(), query, 1);
    if (element == 0 || !checkGlossEid(term, record->bId(), element))
        return 0;
    show();
    open();
    raise();
    update(record->bId(), "fulltext.rev", element, 0, 0, 0, 0, zoom);
    return 1;
}

unsigned char BzGlossView::checkGlossEid(JmStr term, QvmBookId book, unsigned long eid)
{
    char tag[256];
    // Goes down by first children to the first text node; a branch that ends without one is no
    // match.
    for (;;) {
        eid = QVMgetFirstChild(book, eid);
        if (eid == 0 || !QVMgetTag(book, eid, tag, sizeof tag))
            return 0;
        if (JmStr(tag) == JmStr("#CDATA"))
            break;
    }
    char text[256];
    if (!QVMgetAllText(book, eid, text, sizeof text))
        return 0;
    return JmStr(text) == term;
}
