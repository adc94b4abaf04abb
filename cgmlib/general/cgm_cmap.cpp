/*
 * Keeps a growable table of colours, addressed by index, and searches it for exact or nearest
 * matches. capacity is the number of cells, count is where add_color writes next, and min and
 * count bound the search in cl_find_the_color. The other searches are limited by capacity and so
 * can also meet cells that were not filled, which start as zero. create_cmap allocates the map and
 * its cells, and free_cmap releases both.
 */
#include "cgmlib/general/cgm_cmap.h"

#include <cstdlib>
#include <cstring>

#include "cgmlib/general/cgm_err.h"

namespace cgm {

namespace {

bool valid_index(const cl_cmap* map, int index)
{
    return map && index >= 0 && index < map->capacity;
}

bool same(const cl_rgb& a, const cl_rgb& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

long distance(const cl_rgb& a, const cl_rgb& b)
{
    return labs(long(a.red) - b.red) + labs(long(a.green) - b.green) + labs(long(a.blue) - b.blue);
}

// Lowest index in [from, to) closer than `best`; `fallback` when none is.
int closest(const cl_cmap* map, const cl_rgb* rgb, int from, int to, long best, int fallback)
{
    int found = fallback;
    for (int i = from; i < to; i++) {
        long d = distance(map->colors[i], *rgb);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

int exact(const cl_cmap* map, const cl_rgb* rgb, int from, int to)
{
    for (int i = from; i < to; i++) {
        if (same(map->colors[i], *rgb))
            return i;
    }
    return -1;
}

} // namespace

cl_cmap* create_cmap(int capacity)
{
    if (capacity < 0)
        capacity = 0;
    auto* map = static_cast<cl_cmap*>(std::malloc(sizeof(cl_cmap)));
    // The spare cell keeps the request above zero bytes, for which calloc may return null and look
    // like a failure.
    cl_rgb* colors = static_cast<cl_rgb*>(std::calloc(size_t(capacity) + 1, sizeof(cl_rgb)));
    if (!map || !colors) {
        std::free(map);
        std::free(colors);
        err_fatal_msg(-1);
        return nullptr;
    }
    *map = {colors, capacity, 0, 0};
    return map;
}

void free_cmap(cl_cmap* map)
{
    if (!map)
        return;
    std::free(map->colors);
    std::free(map);
}

int add_color(cl_cmap* map, const cl_rgb* rgb)
{
    if (!map || map->count < 0 || map->count >= map->capacity)
        return -1;
    map->colors[map->count] = *rgb;
    return map->count++;
}

int add_colors(cl_cmap* map, const cl_rgb* rgbs, int n)
{
    if (!map || n <= 0)
        return 0;
    int first = -1;
    for (int i = 0; i < n; i++) {
        int index = add_color(map, &rgbs[i]);
        // A full map ends the run quietly; the result is the first index stored, or -1 when none
        // fitted, not how many were.
        if (index < 0)
            break;
        if (first < 0)
            first = index;
    }
    return first;
}

int add_color_cells(cl_cmap* map, int n)
{
    if (!map || n <= 0)
        return map ? 1 : 0;
    // Tested by subtraction because capacity + n itself could overflow.
    if (map->capacity > INT32_MAX - n) {
        err_fatal_msg(-1);
        return 0;
    }
    auto* grown = static_cast<cl_rgb*>(
        std::realloc(map->colors, sizeof(cl_rgb) * (size_t(map->capacity) + n)));
    // On failure realloc leaves the old block alone, and map->colors still points to it.
    if (!grown) {
        err_fatal_msg(-1);
        return 0;
    }
    // New cells are cleared: searches scan every entry and must not meet garbage.
    std::memset(grown + map->capacity, 0, sizeof(cl_rgb) * size_t(n));
    map->colors = grown;
    map->capacity += n;
    return 1;
}

int insert_color(cl_cmap* map, const cl_rgb* rgb, int index)
{
    if (!valid_index(map, index))
        return 1;
    map->colors[index] = *rgb;
    // Index 5 in an empty map makes count 6, so the next add_color goes to cell 6.
    if (map->count < index + 1)
        map->count = index + 1;
    if (map->min > index)
        map->min = index;
    return 1;
}

// Unlike insert_color, this leaves count unchanged, so cells at or past it stay outside
// cl_find_the_color and a later add_color can overwrite them.
int insert_colors(cl_cmap* map, const cl_rgb* rgbs, int n, int start)
{
    for (int i = 0; i < n && valid_index(map, start + i); i++)
        map->colors[start + i] = rgbs[i];
    return 1;
}

int cl_find_the_color(const cl_cmap* map, const cl_rgb* rgb)
{
    if (!map)
        return -1;
    int from = map->min < 0 ? 0 : map->min;
    int to = map->count < map->capacity ? map->count : map->capacity;
    return exact(map, rgb, from, to);
}

int cl_find_color(const cl_cmap* map, const cl_rgb* rgb)
{
    return map ? exact(map, rgb, 0, map->capacity) : -1;
}

int find_color(const cl_cmap* map, const cl_rgb* rgb, int from, int to)
{
    if (!map)
        return -1;
    if (to > map->capacity)
        to = map->capacity;
    if (from < 0)
        from = 0;
    return exact(map, rgb, from, to);
}

int find_closest_color(const cl_cmap* map, const cl_rgb* rgb)
{
    // Index 0 comes back both as a match and when no cell is closer than 765 (3 * 255), as for
    // black in an all-white map.
    return map ? closest(map, rgb, 0, map->capacity, 765, 0) : 0;
}

int find_closest_color_range(const cl_cmap* map, const cl_rgb* rgb, int from, int to)
{
    if (!map || from >= to)
        return 0;
    if (from < 0)
        from = 0;
    if (to > map->capacity)
        to = map->capacity;
    return closest(map, rgb, from, to, 765, 0);
}

int find_closest_color_max(const cl_cmap* map, const cl_rgb* rgb, int max)
{
    // 3 * max is the greatest distance possible when components run from 0 to max.
    return map ? closest(map, rgb, 0, map->capacity, 3L * max, 0) : 0;
}

cl_rgb* get_color_from_index(const cl_cmap* map, int index)
{
    if (!valid_index(map, index))
        return nullptr;
    // The caller gets a copy of its own to free; later changes to the map do not reach it.
    auto* c = static_cast<cl_rgb*>(std::malloc(sizeof(cl_rgb)));
    if (c)
        *c = map->colors[index];
    return c;
}

} // namespace cgm
