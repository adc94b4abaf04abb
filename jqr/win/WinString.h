// Motif compound strings read back from widgets, as plain text kept until the next conversion
// of the same WinString (each toolkit module keeps one for all its objects). Never null: a
// missing string or a failed conversion gives an empty text.
#ifndef VORDIX_JQR_WIN_WINSTRING_H
#define VORDIX_JQR_WIN_WINSTRING_H

#include <Xm/Xm.h>
#pragma GCC visibility push(default)

class WinString {
public:
    WinString() = default;
    ~WinString();
    WinString(const WinString&) = delete;
    WinString& operator=(const WinString&) = delete;

    // Converts every text segment, whatever its tag; the previous text is freed.
    char* convert(XmString value);
    // A widget's compound-string resource (the widget keeps its own copy).
    char* fromResource(Widget w, const char* resource);

private:
    char* _text = nullptr;
};

// A new compound string of the text (null counts as empty); free with XmStringFree.
XmString _WINxmString(const char* text);

#pragma GCC visibility pop
#endif
