/*
 * Turns a menu entry into a picture entry, with a pixmap from the display context's cache drawn in
 * another widget's colours where one is given.
 */
#include "jqr/menu/MenuBitmap.h"

#include <Xm/Xm.h>

#include "engine/base/os.h"
#include "jqr/pg/Pg.h"

void MENUshowBitmap(Pg* pg, Widget entry, Widget colours, const char* bitmapFile)
{
    if (!entry || !bitmapFile)
        return;
    XtVaSetValues(entry, XmNlabelType, XmPIXMAP, nullptr);
    Pixel foreground = BlackPixel(pg->display, pg->screen);
    Pixel background = WhitePixel(pg->display, pg->screen);
    if (colours)
        XtVaGetValues(colours, XmNforeground, &foreground, XmNbackground, &background, nullptr);
    _PgPixmap* picture = nullptr;
    // Only an absolute name is also handed on as a path; any other goes with null.
    const char* path = OSisAbsPath(bitmapFile) ? bitmapFile : nullptr;
    if (!pg->cacheBitmap(bitmapFile, path, &picture, foreground, background) || !picture)
        return;
    XtVaSetValues(entry, XmNlabelPixmap, picture->pixmap, XmNlabelInsensitivePixmap,
                  picture->pixmap, nullptr);
}
