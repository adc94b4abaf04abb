// The book frame living inside a widget of a host application instead of a shell of its own:
// the menu bar, the pane and the bottom form (lookup panel and button bar) are placed by the
// host widget's own layout. When the host destroys its widget the window's close procedure
// runs (WinBase::setCloseInfo); the object stays until its owner deletes it.
#ifndef VORDIX_JQR_BKCHILD_BOOKCHILD_H
#define VORDIX_JQR_BKCHILD_BOOKCHILD_H

#include "jqr/ftwin/Ftwin.h"
#pragma GCC visibility push(default)

class BookChild : public Ftwin {
public:
    BookChild(Pg* pg, WinObj* parent, _WidgetRec* host, const char* name, const char* title,
              FtwinCallback callback, long flags);
    ~BookChild() override;

    void _setLookupVisibility(char visible) override;
    // Always makes the bottom form, whatever the flags.
    int init(long flags, const char* functionFile, const char* privateBase,
             const char* publicBase) override;

    // From the host widget's destruction.
    void _hostDestroyed();

private:
    _WidgetRec* _host;
};

#pragma GCC visibility pop
#endif
