// What the inline object files of the document view share.
#ifndef VORDIX_JQR_BROWSER_BROWSER_INLINE_H
#define VORDIX_JQR_BROWSER_BROWSER_INLINE_H

class WinObj;

// A custom object: the window and data that the owner's create procedure made; the owner
// gets both back through its remove procedure.
struct BrowserCustomInline {
    WinObj* window;
    void* data;
};

// The cache holds at most this many objects (one more while the last is the active raster).
enum { BROWSER_INLINE_CACHE = 4 };

#endif
