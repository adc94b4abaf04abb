// One link rectangle of a hypertext label (all bounds inclusive) and the segment whose
// procedures it runs.
#ifndef VORDIX_HOT_STUFF_H
#define VORDIX_HOT_STUFF_H

struct _textSeg;

class HotStuff {
public:
    HotStuff(_textSeg* seg, int x0, int y0, int x1, int y1);
    HotStuff(const HotStuff& other);
    HotStuff& operator=(const HotStuff&) = delete;

    int contains(int x, int y) const;
    int sameBounds(const HotStuff& other) const;

    int x0, y0, x1, y1;
    _textSeg* seg;
};

#endif
