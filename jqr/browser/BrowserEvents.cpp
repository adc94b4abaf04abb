// The canvas's events: exposes and resizes repaint and lay out; the scrolling keys scroll as the
// scroll bars do.
#include "jqr/browser/browser_private.h"
#include "jqr/include/mgr.h"

namespace {

// The scroll action of a key, or 0.
int keyAction(int code)
{
    switch (code) {
    case MGR_KEY_PRIOR:
        return 1;
    case MGR_KEY_NEXT:
        return 2;
    case MGR_KEY_UP:
        return 3;
    case MGR_KEY_DOWN:
        return 4;
    default:
        return 0;
    }
}

} // namespace

void _BROWSERhandleText(Mgr*, void* data, _MgrEvent* event)
{
    Browser* view = static_cast<Browser*>(data);
    switch (event->type) {
    case MGR_EXPOSE:
        view->_handleExpose(event->x, event->y, event->width, event->height, event->count);
        break;
    case MGR_RESIZE:
        view->_handleResize(event->width, event->height);
        break;
    case MGR_KEY:
        if (int action = keyAction(event->detail))
            view->_handleScroll(MGR_VERTICAL, action, 0);
        break;
    default:
        break;
    }
}
