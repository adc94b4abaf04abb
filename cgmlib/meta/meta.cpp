/*
 * Manages a metafile record from creation to release and fills it by running the interpreter over
 * its FILE. meta_load brackets that run with meta_run_begin and meta_run_end, and the driver table
 * decides what the elements turn into. meta_get_cgm_info uses the same bracket with another table
 * and no record, just to fetch name, description and extent. The record owns its strings, pictures
 * and objects, but the FILE stays the caller's to close.
 */
#include "cgmlib/meta/meta.h"

#include <cstdlib>
#include <cstring>

#include "cgmlib/cgmi/cgmi_binary.h"
#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_run.h"
#include "cgmlib/cgmi/cgmi_state.h"
#include "cgmlib/meta/meta_build.h"
#include "cgmlib/meta/meta_obj.h"
#include "cgmlib/meta/meta_run.h"

namespace cgm {

namespace {

// Null means either no input or no memory; callers cannot tell which.
char* dup_or_null(const char* s)
{
    if (!s)
        return nullptr;
    size_t n = std::strlen(s) + 1;
    char* out = static_cast<char*>(std::malloc(n));
    if (out)
        std::memcpy(out, s, n);
    return out;
}

void replace_string(char** field, const char* value)
{
    std::free(*field);
    *field = dup_or_null(value);
}

} // namespace

cgm_metafile* meta_create(FILE* file)
{
    // Zeroed memory matters: the strings start out null, which replace_string and meta_destroy can
    // free, and loaded starts at 0.
    auto* m = static_cast<cgm_metafile*>(std::calloc(1, sizeof(cgm_metafile)));
    if (!m)
        return nullptr;
    init_cgm_obj_hdr(m, CGM_OBJ_STRUCTURE, CGM_METAFILE, CGM_ATTR_NONE);
    m->picts = make_list();
    m->defaults = make_list();
    // Both lists or no record at all, since later code walks them without a null check.
    if (!m->picts || !m->defaults) {
        free_list(m->picts);
        free_list(m->defaults);
        std::free(m);
        return nullptr;
    }
    m->file = file;
    return m;
}

void meta_destroy(cgm_metafile* meta)
{
    if (!meta)
        return;
    meta_unload(meta);
    std::free(meta->filename);
    std::free(meta->name);
    std::free(meta->description);
    free_list(meta->picts);
    while (meta->defaults->first) {
        auto* obj = static_cast<cgm_obj*>(meta->defaults->first->data);
        // Unlinked before it is freed, so the list never holds a dead object and first moves on to
        // the next one.
        remove_elm(obj, meta->defaults);
        free_cgm_obj(obj);
    }
    free_list(meta->defaults);
    meta_run_forget(meta, true);
    std::free(meta);
}

int meta_valid_cgm(FILE* file)
{
    // This consumes two bytes. meta_load reads from the current position, so the caller has to
    // rewind in between.
    unsigned char b[2];
    if (!file || std::fread(b, 1, 2, file) != 2)
        return 0;
    // The interpreter's own reading of an element header: BEGIN METAFILE comes first.
    int word;
    cgm_get_uint(b, &word, 2);
    int16_t cls;
    int32_t id, len;
    get_cmdh_bits(unsigned(word), &cls, &id, &len);
    // The header word holds the class in its top 4 bits, the id in the next 7 and the length in
    // the last 5: bytes 00 25 give class 0, id 1, length 5.
    return cls == 0 && id == 1;
}

int meta_load(cgm_metafile* meta)
{
    meta_run run;
    if (!meta || !meta_run_begin(&run, meta))
        return 0;
    init_cgmi(meta->verbose);
    int result = cgm_interpreter(meta->file, meta_driver_table);
    // Interpreter state and run are taken down before the result is looked at, so a failed load
    // leaves no run open.
    cgm_free_meta_state();
    meta_run_end(&run);
    if (result == -1)
        return 0;
    // meta_unload frees pictures only when this is set.
    meta->loaded = 1;
    return 1;
}

void meta_unload(cgm_metafile* meta)
{
    if (meta && meta->loaded)
        meta_free_picts(meta);
}

void meta_free_picts(cgm_metafile* meta)
{
    if (!meta)
        return;
    while (meta->picts->first) {
        auto* pict = static_cast<cgm_pict*>(meta->picts->first->data);
        // The objects go first, as the list that leads to them hangs off the picture.
        cgm_free_pict_objs(pict);
        remove_elm(pict, meta->picts);
        free_cgm_pict(pict);
    }
    // It may point at a picture just freed.
    meta->cur_pict = nullptr;
    meta_run_forget(meta, false);
}

void cgm_free_pict_objs(cgm_pict* pict)
{
    if (!pict)
        return;
    while (pict->objects->first) {
        auto* obj = static_cast<cgm_obj*>(pict->objects->first->data);
        remove_elm(obj, pict->objects);
        free_cgm_obj(obj);
    }
}

cgm_pict* get_pict(cgm_metafile* meta, int n)
{
    if (!meta || n < 1)
        return nullptr;
    int i = 1;
    for (cl_item* it = meta->picts->first; it; it = it->next, i++)
        if (i == n)
            return static_cast<cgm_pict*>(it->data);
    return nullptr;
}

intptr_t meta_get_num_pict(cgm_metafile* meta, int n)
{
    if (!meta)
        return 0;
    int count = 0;
    for (cl_item* it = meta->picts->first; it; it = it->next)
        count++;
    // The result is a pointer or a count, and nothing in it says which. With 3 pictures, n = 2
    // gives the second picture, while n = 0 or n = 7 gives 3; callers should pass 0 to count and
    // stay within that count to fetch.
    if (n >= 1 && n <= count)
        return reinterpret_cast<intptr_t>(get_pict(meta, n));
    return count;
}

cgm_obj* meta_next_obj(cgm_pict* pict, cgm_obj* obj)
{
    return static_cast<cgm_obj*>(elm_next2(pict->objects, obj));
}

int meta_remove_obj(cgm_pict* pict, cgm_obj* obj)
{
    // The object is unlinked but not freed, so it passes to the caller. One that is not in this
    // picture's list gives 0.
    return pict && obj && elm_in_list(obj, pict->objects) && remove_elm(obj, pict->objects) ? 1 : 0;
}

void meta_set_meta_name(cgm_metafile* meta, const char* name)
{
    // A null name keeps the old one rather than clearing it.
    if (meta && name)
        replace_string(&meta->name, name);
}

void meta_set_meta_desc(cgm_metafile* meta, const char* text)
{
    if (meta && text)
        replace_string(&meta->description, text);
}

const char* meta_get_meta_name(const cgm_metafile* meta)
{
    // The string still belongs to the record and lasts until the name is set again or the record
    // is destroyed.
    return meta ? meta->name : nullptr;
}

const char* meta_get_meta_desc(const cgm_metafile* meta)
{
    return meta ? meta->description : nullptr;
}

void meta_set_filename(cgm_metafile* meta, const char* name)
{
    if (meta && name)
        replace_string(&meta->filename, name);
}

const char* meta_get_filename(const cgm_metafile* meta)
{
    return meta ? meta->filename : nullptr;
}

void meta_set_verbose(cgm_metafile* meta, int flag)
{
    if (meta)
        meta->verbose = flag;
}

void meta_install_load_func(cgm_load_func fn)
{
    // One hook serves all metafiles; installing another replaces it.
    meta_builder::cgm_load_obj_func = fn;
}

int meta_get_cgm_info(FILE* file, char** name, char** description, double* x1, double* y1,
                      double* x2, double* y2)
{
    *x1 = *y1 = *x2 = *y2 = 0;
    *name = *description = nullptr;
    meta_run run;
    // The outputs are already zero or null here, so they are defined even when no run can start,
    // though the result is still 1.
    if (!meta_run_begin(&run, nullptr))
        return 1;
    init_cgmi(0);
    cgm_set_do_fill_extent(1);
    cgm_interpreter(file, meta_first_pict_driver_table);
    // Extent and strings are fetched before the state is freed below; the strings are copied
    // because they belong to the run.
    get_vdc_extent(x1, y1, x2, y2);
    *name = dup_or_null(cgm_run->meta_state.metafile_name.text);
    *description = dup_or_null(cgm_run->meta_state.metafile_description.text);
    // The flag is wanted for this run alone, so it is switched off again before anyone else
    // interprets a file.
    cgm_set_do_fill_extent(0);
    cgm_free_meta_state();
    meta_run_end(&run);
    return 1;
}

} // namespace cgm
