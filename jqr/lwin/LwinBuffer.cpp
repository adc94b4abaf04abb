// The lookup panel's cut, copy and paste through the display's shared lookup buffer.
#include <X11/Xlib.h>

#include <stdlib.h>
#include <string.h>

#include "jqr/ctl/CtlList.h"
#include "jqr/lwin/Lwin.h"
#include "jqr/lwin/LwinEntry.h"
#include "jqr/pg/Pg.h"

void Lwin::_copy()
{
    char* entry = _list->getSelectedItem();
    if (!entry)
        return;
    Pg* pg = MgrForm::pg;
    pg->clearProperty(LWIN_BUFFER_PROPERTY);
    pg->appendProperty(LWIN_BUFFER_PROPERTY, (const unsigned char*)entry, (long)strlen(entry));
    free(entry);
}

void Lwin::_cut()
{
    int position = _list->getSelectedPosition();
    if (position <= 0)
        return;
    _copy();
    _list->deleteItem(position);
}

void Lwin::_paste()
{
    unsigned char* data = nullptr;
    long length = 0;
    if (!MgrForm::pg->getProperty(LWIN_BUFFER_PROPERTY, &data, &length))
        return;
    // Any client may have written the buffer: only one whole entry is taken.
    char entry[LWIN_ENTRY_MAX + 1];
    int accepted = LWINacceptEntry(data, length, entry, sizeof entry);
    XFree(data);
    if (!accepted)
        return;
    int position = _list->getSelectedPosition();
    _list->addItem(entry, position > 0 ? position : 0);
}
