// The graphic pane base: a scrolled drawing window with a picture type.
#include "jqr/graphic/Graphic.h"

#include <initializer_list>

Graphic::Graphic(Pg* pg, const char* name, WinObj* parent, unsigned long flags, GraphicType type)
    : MgrSwin(name, pg, parent, flags), type(type)
{
}

Graphic::Graphic(Pg* pg, GraphicType type) : MgrSwin(pg), type(type)
{
}

Graphic::~Graphic() = default;

void Graphic::getMinMax(long* minWidth, long* minHeight, long* maxWidth, long* maxHeight)
{
    // A caller may pass null for limits it does not need.
    for (long* limit : {minWidth, minHeight, maxWidth, maxHeight})
        if (limit)
            *limit = -1;
}

// The base reads nothing and still reports success; a pane that shows files has to override this.
int Graphic::loadFile(const char*, int, int)
{
    return 0;
}

void Graphic::getInitialDrawingArea(long* width, long* height)
{
    if (width)
        *width = -1;
    if (height)
        *height = -1;
}

// The size is not kept, so getInitialDrawingArea goes on answering -1.
void Graphic::setInitialDrawingArea(long, long)
{
}
