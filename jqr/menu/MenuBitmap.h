// Pictures on menu entries and headers, shared by the menus and the menu builder.
#ifndef VORDIX_JQR_MENU_MENUBITMAP_H
#define VORDIX_JQR_MENU_MENUBITMAP_H

#include <X11/Intrinsic.h>

class Pg;

// Shows the bitmap file (a name looked up in the data directory's bitmaps and icons, or an
// absolute path) on the entry as its normal and insensitive picture, in the colours of
// colours (the screen's black on white without it). An entry whose picture cannot be loaded
// keeps none.
void MENUshowBitmap(Pg* pg, Widget entry, Widget colours, const char* bitmapFile);

#endif
