// What the document view's source files share and nothing else sees.
#ifndef VORDIX_JQR_BROWSER_BROWSER_PRIVATE_H
#define VORDIX_JQR_BROWSER_BROWSER_PRIVATE_H

#include <algorithm>

#include "jqr/browser/Browser.h"

// The margins left and right of the laid-out content.
enum { BROWSER_MARGIN = 25, BROWSER_HSTEP = 24, BROWSER_LINE_STEP = 24 };

// Puts the view's renderer callbacks into their slots (4 and 5 stay empty).
void _BROWSERinstallCallbacks(Render* render);

// Closing parts of an element: their records stand at the end of the element's subtree.
inline bool _BROWSERisClosing(int kind)
{
    return kind >= RENDER_CHILDREN;
}
// Rules that a line search passes over.
inline bool _BROWSERisSideRule(int kind)
{
    return kind == RENDER_CHILDREN || kind == RENDER_RULE_LEFT || kind == RENDER_RULE_RIGHT;
}
// Every rule: above, between column children, at the sides, between sisters and below.
inline bool _BROWSERisRule(int kind)
{
    return kind == RENDER_RULE_ABOVE || kind == RENDER_CHILDREN ||
           (kind >= RENDER_RULE_LEFT && kind <= RENDER_RULE_BELOW);
}
inline bool _BROWSERisText(int kind)
{
    return kind == RENDER_TEXT_BEFORE || kind == RENDER_TEXT || kind == RENDER_TEXT_AFTER;
}
// The record's lowest pixel: text reaches below its baseline.
inline int _BROWSERrecordBottom(const _BrowserGeomRec* r)
{
    return r->y2 + (_BROWSERisText(r->kind) ? r->descent : 0);
}
// The record's highest pixel. A text line's records start one line spacing above their
// baseline, on the line above's baseline, whose descent still lies below it; a text's band
// starts under that descent, so that the bands of successive lines meet without overlapping.
inline int _BROWSERrecordTop(const _BrowserGeomRec* r)
{
    return r->y1 + (_BROWSERisText(r->kind) ? std::min(r->descent + 1, r->y2 - r->y1) : 0);
}

// Icon names come from book data and stylesheets and go into a file path.
bool _BROWSERiconNameIsSafe(const char* name);

// The break records, in element order.
int _BROWSERbreakCount(_Ilist* list);
_BrowserGeomRec* _BROWSERbreakAt(_Ilist* list, int n); // n from 1

#endif
