/*
 * Ties the life of a book frame to a host widget that it does not own. The constructor hangs a
 * destroy callback on the host, and whichever side goes first cuts the link: the destructor takes
 * the callback off, or _hostDestroyed drops the pointer and runs the close procedure.
 */
#include "jqr/bkchild/BookChild.h"

#include <Xm/Xm.h>

#include "jqr/mgr/MgrForm.h"

namespace {

void _BOOKCHILDhostDestroyed(Widget, XtPointer window, XtPointer)
{
    static_cast<BookChild*>(window)->_hostDestroyed();
}

} // namespace

BookChild::BookChild(Pg* pg, WinObj* parent, _WidgetRec* host, const char* name, const char* title,
                     FtwinCallback callback, long flags)
    : Ftwin(pg, parent, host, name, title, callback, flags), _host(host)
{
    setSelfDestroy(0);
    if (_host)
        XtAddCallback(_host, XmNdestroyCallback, _BOOKCHILDhostDestroyed, this);
}

BookChild::~BookChild()
{
    // The callback holds a bare pointer to this object, so a host that lives on must not keep it.
    // After _hostDestroyed, _host is null and nothing is left to remove.
    if (_host)
        XtRemoveCallback(_host, XmNdestroyCallback, _BOOKCHILDhostDestroyed, this);
}

void BookChild::_hostDestroyed()
{
    // The widgets are going with the host's: nothing may reach them again.
    _host = nullptr;
    _forgetWidgets();
    // Comes last, when the widget pointers are already dropped.
    if (closeProc)
        closeProc(closeData);
}

int BookChild::init(long flags, const char* functionFile, const char* privateBase,
                    const char* publicBase)
{
    _bottomForm = new MgrForm("ftwin_bottom", WinBase::pg, this);
    int result = _commonInit(flags, functionFile, privateBase, publicBase);
    // Brings the form made above in line with the stored state.
    _setLookupVisibility(_lookupVisible);
    return result;
}

void BookChild::_setLookupVisibility(char visible)
{
    if (_bottomForm) {
        if (visible)
            _bottomForm->map();
        else
            _bottomForm->unmap();
    }
    _lookupVisible = visible;
}
