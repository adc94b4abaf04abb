/* Colour tables for pictures of more colours than a table holds: entries chosen by median cut
 * over a count of the whole picture's colours, so that they cover all of it and not only the
 * rows met first; and the nearest entry of a full table found among the few entries that can be
 * nearest to any colour of a small cube around it, instead of among all of them.
 *
 * The count keeps each distinct colour with its pixels and their sums, in a hash table of at
 * most COUNT_MOST colours: past that, the colours are counted with one bit less a channel, so
 * a picture of millions of colours costs no more than one of 65,000. An entry is the mean of
 * the very colours it stands for.
 *
 * The nearest-entry index cuts the colour cube into 16 x 16 x 16 cells; a cell lists every entry
 * whose distance to the cell is at most the smallest farthest distance of any entry to it: no
 * colour of the cell can be nearer to an entry left off the list. */
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "engine/base/os.h"
#include "engine/image/img_private.h"

namespace {

enum { COUNT_MOST = 1 << 16, COUNT_SLOTS = 2 * COUNT_MOST };
enum { NEAR_BITS = 4, NEAR_SIDE = 1 << NEAR_BITS, NEAR_CELLS = 1 << (3 * NEAR_BITS) };
enum { MOST_ENTRIES = 256 };

/* One colour counted: its key (the colour with `shift` low bits a channel dropped, -1 for a
 * free slot), its pixels and their sums; then its mean, once counting is done. */
struct Counted {
    int32_t key;
    uint32_t pixels;
    uint64_t sum[3];
    unsigned char mean[3];
};

/* A run of counted colours, first..end, that one entry stands for. */
struct Box {
    long first, end;
    uint64_t pixels;
    int lo[3], hi[3]; /* the extent of the means */
};

unsigned slotOf(int32_t key)
{
    static_assert(COUNT_SLOTS == 1 << 17, "the hash gives 17 bits");
    return ((uint32_t)key * 2654435761u) >> (32 - 17);
}

int32_t keyOf(int red, int green, int blue, int shift)
{
    return (red >> shift) << 16 | (green >> shift) << 8 | blue >> shift;
}

long squared(long value)
{
    return value * value;
}

/* The smallest and largest squared distances from an entry to the colours of a cell. */
void distancesToCell(const unsigned char* entry, const int lo[3], int side, long* nearest,
                     long* farthest)
{
    *nearest = *farthest = 0;
    for (int c = 0; c < 3; c++) {
        long v = entry[c], low = lo[c], high = lo[c] + side - 1;
        *nearest += v < low ? squared(low - v) : v > high ? squared(v - high) : 0;
        *farthest += squared(v - low > high - v ? v - low : high - v);
    }
}

/* The extent of the box's means and its pixels. */
void measure(const Counted* colours, Box& box)
{
    box.pixels = 0;
    for (int c = 0; c < 3; c++) {
        box.lo[c] = 255;
        box.hi[c] = 0;
    }
    for (long i = box.first; i < box.end; i++) {
        box.pixels += colours[i].pixels;
        for (int c = 0; c < 3; c++) {
            box.lo[c] = std::min(box.lo[c], (int)colours[i].mean[c]);
            box.hi[c] = std::max(box.hi[c], (int)colours[i].mean[c]);
        }
    }
}

int longestSide(const Box& box)
{
    int side = 0;
    for (int c = 1; c < 3; c++)
        if (box.hi[c] - box.lo[c] > box.hi[side] - box.lo[side])
            side = c;
    return side;
}

/* The box to split next: the one whose pixels spread furthest (pixels x longest side); -1 when
 * every box is one colour. */
int boxToSplit(const Box* boxes, int count)
{
    int best = -1;
    double bestWeight = 0;
    for (int i = 0; i < count; i++) {
        int c = longestSide(boxes[i]);
        double weight = (double)boxes[i].pixels * (boxes[i].hi[c] - boxes[i].lo[c]);
        if (boxes[i].end - boxes[i].first > 1 && weight > bestWeight) {
            best = i;
            bestWeight = weight;
        }
    }
    return best;
}

/* Splits the box along its longest side where half its pixels lie below; the upper part goes
 * into *upper. */
void split(Counted* colours, Box& box, Box* upper)
{
    int c = longestSide(box);
    std::sort(colours + box.first, colours + box.end,
              [c](const Counted& a, const Counted& b) { return a.mean[c] < b.mean[c]; });
    uint64_t below = colours[box.first].pixels;
    long cut = box.first + 1;
    while (cut < box.end - 1 && below + colours[cut].pixels <= box.pixels / 2)
        below += colours[cut++].pixels;
    *upper = box;
    box.end = cut;
    upper->first = cut;
    measure(colours, box);
    measure(colours, *upper);
}

/* The mean colour of the box's pixels, as a table entry. */
void fillEntry(const Counted* colours, const Box& box, unsigned char* entry)
{
    uint64_t sum[3] = {0, 0, 0};
    for (long i = box.first; i < box.end; i++)
        for (int c = 0; c < 3; c++)
            sum[c] += colours[i].sum[c];
    for (int c = 0; c < 3; c++)
        entry[c] = (unsigned char)((sum[c] + box.pixels / 2) / box.pixels);
    entry[3] = 1;
}

} // namespace

struct _ImageColours {
    Counted slots[COUNT_SLOTS];
    Counted spare[COUNT_MOST]; /* the colours while they are counted again */
    long used;
    int shift; /* low bits of a channel dropped from the keys */
    int32_t lastKey;
    Counted* last;
};

namespace {

Counted* findSlot(_ImageColours* colours, int32_t key)
{
    unsigned slot = slotOf(key);
    while (colours->slots[slot].key != key && colours->slots[slot].key != -1)
        slot = (slot + 1) % COUNT_SLOTS;
    return &colours->slots[slot];
}

/* Counts every colour again with one bit less a channel. */
void coarsen(_ImageColours* colours)
{
    Counted* kept = colours->spare;
    long n = 0;
    for (Counted& slot : colours->slots)
        if (slot.key != -1) {
            kept[n++] = slot;
            slot.key = -1;
        }
    colours->shift++;
    colours->used = 0;
    for (long i = 0; i < n; i++) {
        const Counted& old = kept[i];
        int32_t key =
            (old.key >> 17 & 0x7f) << 16 | (old.key >> 9 & 0x7f) << 8 | (old.key >> 1 & 0x7f);
        Counted* slot = findSlot(colours, key);
        if (slot->key == -1) {
            *slot = old;
            slot->key = key;
            colours->used++;
        } else {
            slot->pixels += old.pixels;
            for (int c = 0; c < 3; c++)
                slot->sum[c] += old.sum[c];
        }
    }
    colours->lastKey = -1;
}

} // namespace

struct _ImageNearest {
    const unsigned char* lut;
    int32_t first[NEAR_CELLS + 1]; /* cell i's entries are list[first[i]] .. list[first[i+1]-1] */
    unsigned char* list;
};

_ImageColours* _IMAGEnewColours(void)
{
    _ImageColours* colours = (_ImageColours*)OSmalloc(sizeof(_ImageColours));
    if (!colours)
        return nullptr;
    for (Counted& slot : colours->slots)
        slot.key = -1;
    colours->used = 0;
    colours->shift = 0;
    colours->lastKey = -1;
    colours->last = nullptr;
    return colours;
}

void _IMAGEdestroyColours(_ImageColours* colours)
{
    OSfree(colours);
}

void _IMAGEcountColours(_ImageColours* colours, const unsigned char* rgb, long pixels)
{
    for (long i = 0; i < pixels; i++, rgb += 3) {
        int32_t key = keyOf(rgb[0], rgb[1], rgb[2], colours->shift);
        if (key != colours->lastKey) {
            Counted* slot = findSlot(colours, key);
            if (slot->key == -1) {
                /* Counted with a bit less, colours may stay apart: less again, until there is
                 * room (at 8 bits less, all are one). */
                while (slot->key == -1 && colours->used >= COUNT_MOST) {
                    coarsen(colours);
                    key = keyOf(rgb[0], rgb[1], rgb[2], colours->shift);
                    slot = findSlot(colours, key);
                }
                if (slot->key == -1) {
                    *slot = {key, 0, {0, 0, 0}, {0, 0, 0}};
                    colours->used++;
                }
            }
            colours->lastKey = key;
            colours->last = slot;
        }
        Counted* slot = colours->last;
        slot->pixels++;
        slot->sum[0] += rgb[0];
        slot->sum[1] += rgb[1];
        slot->sum[2] += rgb[2];
    }
}

int _IMAGEchooseColours(_ImageColours* colours, unsigned char* lut, int limit)
{
    /* The colours counted, side by side at the start of the table, with their means. */
    Counted* list = colours->slots;
    long n = 0;
    for (long i = 0; i < COUNT_SLOTS; i++)
        if (list[i].key != -1) {
            Counted c = list[i];
            for (int k = 0; k < 3; k++)
                c.mean[k] = (unsigned char)((c.sum[k] + c.pixels / 2) / c.pixels);
            list[n++] = c;
        }
    colours->used = 0;
    colours->lastKey = -1;
    limit = std::min(limit, (int)MOST_ENTRIES);
    if (limit <= 0 || n == 0)
        return 0;
    Box boxes[MOST_ENTRIES];
    boxes[0] = {0, n, 0, {0, 0, 0}, {0, 0, 0}};
    measure(list, boxes[0]);
    int count = 1;
    for (int next; count < limit && (next = boxToSplit(boxes, count)) >= 0; count++)
        split(list, boxes[next], &boxes[count]);
    for (int i = 0; i < count; i++)
        fillEntry(list, boxes[i], lut + i * 4);
    return count;
}

_ImageNearest* _IMAGEnewNearest(const unsigned char* lut, int used)
{
    if (used <= 0 || used > MOST_ENTRIES)
        return nullptr;
    _ImageNearest* nearest = (_ImageNearest*)OSmalloc(sizeof(_ImageNearest));
    unsigned char* list = (unsigned char*)OSmalloc((size_t)NEAR_CELLS * used);
    if (!nearest || !list) {
        OSfree(nearest);
        OSfree(list);
        return nullptr;
    }
    nearest->lut = lut;
    nearest->list = list;
    const int side = 256 / NEAR_SIDE;
    long close[MOST_ENTRIES];
    int32_t filled = 0;
    for (int cell = 0; cell < NEAR_CELLS; cell++) {
        int lo[3] = {(cell >> (2 * NEAR_BITS)) * side, (cell >> NEAR_BITS & (NEAR_SIDE - 1)) * side,
                     (cell & (NEAR_SIDE - 1)) * side};
        long bound = -1;
        for (int e = 0; e < used; e++) {
            long far;
            distancesToCell(lut + e * 4, lo, side, &close[e], &far);
            bound = bound < 0 || far < bound ? far : bound;
        }
        nearest->first[cell] = filled;
        for (int e = 0; e < used; e++)
            if (close[e] <= bound)
                list[filled++] = (unsigned char)e;
    }
    nearest->first[NEAR_CELLS] = filled;
    return nearest;
}

void _IMAGEdestroyNearest(_ImageNearest* nearest)
{
    if (nearest)
        OSfree(nearest->list);
    OSfree(nearest);
}

int _IMAGEnearest(const _ImageNearest* nearest, int red, int green, int blue)
{
    const int shift = 8 - NEAR_BITS;
    int cell = (red >> shift) << (2 * NEAR_BITS) | (green >> shift) << NEAR_BITS | blue >> shift;
    int best = 0;
    long bestDistance = -1;
    for (int32_t i = nearest->first[cell]; i < nearest->first[cell + 1]; i++) {
        const unsigned char* e = nearest->lut + nearest->list[i] * 4;
        long distance = squared(e[0] - red) + squared(e[1] - green) + squared(e[2] - blue);
        if (bestDistance < 0 || distance < bestDistance) {
            best = nearest->list[i];
            bestDistance = distance;
        }
    }
    return best;
}
