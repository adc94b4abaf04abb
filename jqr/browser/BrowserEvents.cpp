// The canvas's events: exposes and resizes repaint and lay out; input goes to the input handler.
#include "jqr/browser/browser_private.h"
#include "jqr/include/mgr.h"

void _BROWSERhandleText(Mgr*, void* data, _MgrEvent* event)
{
    Browser* view = static_cast<Browser*>(data);
    if (!view)
        return;
    switch (event->type) {
    case MGR_EXPOSE:
        view->_handleExpose(event->x, event->y, event->width, event->height, event->count);
        break;
    case MGR_RESIZE:
        view->_handleResize(event->width, event->height);
        break;
    default:
        view->_handleInput(event);
        break;
    }
}
