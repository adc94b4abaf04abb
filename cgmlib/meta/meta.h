// The metafile model: a CGM file read once into pictures of objects, which the zoom view then
// replays as often as a picture must be drawn.
//
// A record passes through: created (meta_create) -> loaded (meta_load: pictures exist) ->
// unloaded (meta_unload: pictures freed, fit only for meta_destroy) -> destroyed. A load may
// be started from the load hook of another; each builds its own record (meta_run.h).
#pragma once

#include <cstdint>
#include <cstdio>

#include "cgmlib/meta/meta_types.h"
#pragma GCC visibility push(default)

namespace cgm {

// Told of every object the builder makes, in file order.
using cgm_load_func = void (*)(cgm_metafile* meta, cgm_obj* obj);

cgm_metafile* meta_create(FILE* file);
void meta_destroy(cgm_metafile* meta);
int meta_valid_cgm(FILE* file);
// Reads the file from its current position; 1 on success, 0 for a null metafile or a file
// that is not a CGM metafile.
int meta_load(cgm_metafile* meta);
void meta_unload(cgm_metafile* meta);
void meta_free_picts(cgm_metafile* meta);
void cgm_free_pict_objs(cgm_pict* pict);
cgm_pict* get_pict(cgm_metafile* meta, int n);
// The n-th picture (from 1) when there is one, else the number of pictures.
intptr_t meta_get_num_pict(cgm_metafile* meta, int n);
cgm_obj* meta_next_obj(cgm_pict* pict, cgm_obj* obj);
int meta_remove_obj(cgm_pict* pict, cgm_obj* obj);
void meta_set_meta_name(cgm_metafile* meta, const char* name);
void meta_set_meta_desc(cgm_metafile* meta, const char* text);
const char* meta_get_meta_name(const cgm_metafile* meta);
const char* meta_get_meta_desc(const cgm_metafile* meta);
void meta_set_filename(cgm_metafile* meta, const char* name);
const char* meta_get_filename(const cgm_metafile* meta);
void meta_set_verbose(cgm_metafile* meta, int flag);
void meta_install_load_func(cgm_load_func fn);
// Name, description (fresh copies the caller frees, or null) and the first picture's VDC
// extent; always 1.
int meta_get_cgm_info(FILE* file, char** name, char** description, double* x1, double* y1,
                      double* x2, double* y2);

} // namespace cgm
#pragma GCC visibility pop
