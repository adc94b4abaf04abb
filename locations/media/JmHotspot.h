// One hotspot of a figure: a rectangle of the picture, read from a line of the figure's ".hot"
// file, that opens another figure of the book, names an element by id, or names a text to
// find inside an element type.
//
// Line: x1 y1 x2 y2 [element [attribute words...]], fields separated by runs of commas,
// blanks or tabs. A fifth field ":file" alone names a figure; a sixth field starting with '='
// names an id, with '/' a text; its first character is dropped from the attribute.
#ifndef LOCATIONS_MEDIA_JMHOTSPOT_H
#define LOCATIONS_MEDIA_JMHOTSPOT_H

#include "jmds/JmStr.h"
#include "jmds/JmTypedArray.h"
#pragma GCC visibility push(default)

class JmHotspotArray;

class JmHotspot {
public:
    enum { NONE = -1, FILE_LINK = 0, ELEMENT_ID = 1, TEXT_QUERY = 2 };

    explicit JmHotspot(const char* line);
    virtual ~JmHotspot();
    virtual const char* className();

    // Deletes the hotspot; a null one is ignored.
    static void destroy(JmHotspot* hotspot);
    // Appends a hotspot for each line of a ".hot" file's text, in order; empty lines and lines
    // starting with '#' are skipped. The number appended.
    static int appendLines(const JmStr& text, JmHotspotArray& list);

    // The corners are inside.
    bool isHotSpot(int x, int y) const;
    int width() const { return _x2 - _x1; }
    int height() const { return _y2 - _y1; }
    int x1() const { return _x1; }
    int y1() const { return _y1; }
    int x2() const { return _x2; }
    int y2() const { return _y2; }
    int hstype() const { return _hstype; }
    const JmStr& element() const { return _element; }
    const JmStr& attribute() const { return _attribute; }

private:
    int _x1, _y1;
    int _x2, _y2;
    int _hstype;
    JmStr _element;
    JmStr _attribute;
};

JM_POINTER_ARRAY(JmHotspotArray, JmHotspot*, "JmHotspotArray")

#pragma GCC visibility pop
#endif
