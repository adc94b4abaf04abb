// The glossary window as the online-book sources use it: it also finds a term by name, and
// closing it deletes it and tells the manager that made it.
#ifndef LOCATIONS_BREVIA_BZGLOSSVIEW_H
#define LOCATIONS_BREVIA_BZGLOSSVIEW_H

#include "jmds/JmStr.h"
#include "jmds/JmStrArray.h"
#include "locations/brevia/JmGlossView.h"

class BreviaLocMgr;

class BzGlossView : public JmGlossView {
public:
    BzGlossView(const char* name, BreviaLocMgr* mgr);
    ~BzGlossView() override;

    Widget setUpInterface(Widget parent) override;
    void handleWmDeleteMessage() override;
    void handleWmQuitMessage() override;

    using JmGlossView::glossary;
    virtual void glossary(JmLibrary* lib, JmStrArray& books, JmStr& term, double zoom);
    virtual void doDelete();
    virtual unsigned char checkGlossBook(JmLibrary* lib, const JmStr& bookName, JmStr& term,
                                         double zoom);
    virtual unsigned char checkGlossEid(JmStr term, QvmBookId book, unsigned long eid);

    // The message posted when no book defines the term.
    static JmStr notFoundText(const JmStr& term);

private:
    static void quitCB(Widget, XtPointer client, XtPointer);

    BreviaLocMgr* _mgr;
};

#endif
