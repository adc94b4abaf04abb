// Colour maps: RGB entries with exact and closest-colour searches.
#pragma once

#include <cstdint>
#pragma GCC visibility push(default)

namespace cgm {

struct cl_rgb {
    int32_t red;
    int32_t green;
    int32_t blue;
};

struct cl_cmap {
    cl_rgb* colors;
    int32_t capacity;
    int32_t count; // next index add_color fills
    int32_t min; // lowest index in use; exact searches start there
};

cl_cmap* create_cmap(int capacity);
void free_cmap(cl_cmap* map);
int add_color(cl_cmap* map, const cl_rgb* rgb);
// Appends while there is room; the index of the first colour appended, or -1 when none fitted.
int add_colors(cl_cmap* map, const cl_rgb* rgbs, int n);
int add_color_cells(cl_cmap* map, int n);
int insert_color(cl_cmap* map, const cl_rgb* rgb, int index);
int insert_colors(cl_cmap* map, const cl_rgb* rgbs, int n, int start);
int cl_find_the_color(const cl_cmap* map, const cl_rgb* rgb);
int cl_find_color(const cl_cmap* map, const cl_rgb* rgb);
int find_color(const cl_cmap* map, const cl_rgb* rgb, int from, int to);
int find_closest_color(const cl_cmap* map, const cl_rgb* rgb);
int find_closest_color_range(const cl_cmap* map, const cl_rgb* rgb, int from, int to);
int find_closest_color_max(const cl_cmap* map, const cl_rgb* rgb, int max);
// A new record the caller frees; null for an index outside the map.
cl_rgb* get_color_from_index(const cl_cmap* map, int index);

} // namespace cgm
#pragma GCC visibility pop
