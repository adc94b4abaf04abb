/*
 * Stores a link rectangle with a borrowed segment pointer: copies share the segment, nothing here
 * frees it, and sameBounds compares edges while ignoring the segment.
 */
#include "vordix/widgets/HotStuff.h"

HotStuff::HotStuff(_textSeg* s, int left, int top, int right, int bottom)
    : x0(left), y0(top), x1(right), y1(bottom), seg(s)
{
}

HotStuff::HotStuff(const HotStuff& other)
    : x0(other.x0), y0(other.y0), x1(other.x1), y1(other.y1), seg(other.seg)
{
}

int HotStuff::contains(int x, int y) const
{
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

int HotStuff::sameBounds(const HotStuff& other) const
{
    return x0 == other.x0 && y0 == other.y0 && x1 == other.x1 && y1 == other.y1;
}
