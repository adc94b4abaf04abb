// The writer's document: header, titles and prolog, picture set-up, pages and the end, where
// a preview document assembles its preview and the body kept in the temporary file.
#include <cstdlib>
#include <cstring>

#include "cgmlib/eps/cbm.h"
#include "cgmlib/eps/eps.h"
#include "cgmlib/general/cgm_err.h"
#include "cgmlib/general/cgm_tmp.h"

namespace cgm {

namespace {

const char* const kCreator = "";

// The CGM defaults: solid black lines and edges of width 1, hollow interiors, edges off,
// font 1, marker 3 (star), a text base along x and up along y.
void set_defaults(eps_writer* w)
{
    // Relies on the zeroed record from eps_create: fields not set here stay 0, which gives black
    // colours, page count 0 and the zero components of the up and base vectors.
    w->line_type = 1;
    w->line_width = 1;
    w->pattern_index = 1;
    w->hatch_index = 1;
    w->interior_style = 0;
    w->edge_vis = 0;
    w->edge_type = 1;
    w->edge_width = 1;
    w->text_font = 1;
    // One hundredth of the 550 units of the longer side.
    w->char_height = 5.5;
    w->char_expansion = 1;
    w->char_up[1] = 1;
    w->char_base[0] = 1;
    w->marker_type = 3;
    w->marker_size = 5.5;
}

// A title for a comment line: a line break would end the comment and start PostScript.
void put_comment(FILE* f, const char* format, const char* text)
{
    // text must not be null; eps_write_pro puts in a default first. The copy can only get shorter,
    // so n + 1 bytes are enough. Without memory the comment line is left out.
    size_t n = std::strlen(text);
    char* clean = static_cast<char*>(std::malloc(n + 1));
    if (!clean)
        return;
    size_t j = 0;
    for (size_t i = 0; i < n; i++)
        if (text[i] != '\r' && text[i] != '\n')
            clean[j++] = text[i];
    clean[j] = '\0';
    std::fprintf(f, format, clean);
    std::free(clean);
}

} // namespace

// The target remains the caller's: neither eps_end nor eps_destroy closes it.
eps_writer* eps_create(FILE* target, int preview, int pages)
{
    auto* w = static_cast<eps_writer*>(std::calloc(1, sizeof(eps_writer)));
    if (!w)
        return nullptr;
    set_defaults(w);
    w->preview = preview ? 1 : 0;
    w->pages = pages ? 1 : 0;
    w->target = target;
    w->out = target;
    // A slot of -1 means there is no temporary file to close or remove.
    w->tmp_slot = -1;
    if (preview) {
        // The body waits in a private temporary file until the preview is known.
        w->tmp_slot = get_tmpfile();
        w->out = w->tmp_slot >= 0 ? open_tmpfile(w->tmp_slot, "wb") : nullptr;
        // Either the slot or the opening may have failed; a slot is given back only if there was
        // one.
        if (!w->out) {
            if (w->tmp_slot >= 0)
                remove_tmpfile(w->tmp_slot);
            std::free(w);
            return nullptr;
        }
    }
    return w;
}

void eps_destroy(eps_writer* w)
{
    if (!w)
        return;
    // A writer that was never ended leaves no temporary file behind.
    if (w->preview && w->tmp_slot >= 0) {
        // Reached only before eps_end has finished, which sets the slot to -1.
        close_tmpfile(w->tmp_slot);
        remove_tmpfile(w->tmp_slot);
    }
    std::free(w);
}

void eps_set_color_images(eps_writer* w, int on)
{
    if (w)
        w->color_images = on;
}

void eps_begin(eps_writer* w)
{
    if (w->preview) {
        // The header goes straight to the target, while w->out is the temporary body, so it is in
        // place before the preview and body follow in eps_end.
        FILE* t = w->target;
        std::fputs("%!PS-Adobe-2.0 EPSF-1.2\n", t);
        std::fputs("%%BoundingBox: 0 0 550 550\n", t);
        std::fprintf(t, "%%%%Creator: %s\n", kCreator);
        std::fputs("%%EndComments\n", t);
        std::fputs("%%BeginPreview: 551 551 1 551", t);
        // Has to come before the primitives, which plot into the bitmap as they are written.
        init_cbm(w->cbm);
        return;
    }
    std::fputs("%!PS-Adobe-2.0\n", w->out);
    std::fprintf(w->out, "%%%%Creator: %s\n", kCreator);
}

void eps_write_pro(eps_writer* w, const char* meta_title, const char* meta_desc,
                   const char* pict_title)
{
    FILE* f = w->out;
    put_comment(f, "%%%% Metafile Title: %s\n", meta_title ? meta_title : "");
    put_comment(f, "%%%% Metafile Descriptor: %s\n", meta_desc ? meta_desc : "");
    put_comment(f, "%%%% Picture Title: %s\n", pict_title ? pict_title : "None");
    if (w->pages)
        std::fputs("%%EndComments\n%%BeginSetup\n", f);
    eps_out_procedure_def(f);
    eps_out_math_def(f);
    eps_out_circle_def(f);
    eps_out_circ_arc_def(f);
    eps_out_ellipse_def(f);
    eps_out_rect_def(f);
    eps_out_linewidth_def(f);
    eps_out_text_def(f);
    eps_out_marker_def(f);
    eps_out_line_types_def(f);
    eps_out_hatch_styles_def(f);
    eps_out_fonts_def(f);
    if (w->pages) {
        std::fputs("%%EndSetup\n", f);
        // page_count is the number of pages begun so far: the first page begins with 0 and, after
        // the increment, ends with 1.
        eps_out_begin_page(f, w->page_count);
        w->page_count++;
    }
}

void eps_write_ext(eps_writer* w, double width, double height)
{
    FILE* f = w->out;
    std::fputs("gsave\n\n", f);
    // The fixed bounding box already matches the document units, one to a point, so no fitting is
    // needed.
    if (w->preview)
        return;
    // pathbbox leaves the lower left corner below the upper right one, so the two definitions take
    // y first, then x, and the corner left over is used by translate.
    std::fputs("clippath\npathbbox\n/exty exch def\n/extx exch def\n", f);
    std::fprintf(f, "extx %lf div\n", width * 1.05);
    std::fputs("/ratio_x exch def\n", f);
    std::fprintf(f, "exty %lf div\n", height * 1.05);
    std::fputs("/ratio_y exch def\ntranslate\n\n", f);
    // The smaller ratio serves both axes, so the picture fits and circles stay round. A 612 x 792
    // page and a 550 x 400 picture give 612 / 577.5 = 1.06 and 792 / 420 = 1.89; 1.06 is used.
    std::fputs("ratio_x ratio_y lt {ratio_x dup} {ratio_y dup} ifelse\nscale\n\n", f);
}

void eps_clip_rect(eps_writer* w, const cl_point* p1, const cl_point* p2)
{
    eps_out_clip_rect(w->out, p1, p2);
}

void eps_write_bg(eps_writer* w, double r, double g, double b)
{
    // Fills the whole current clip area, so the clip rectangle has to be set before and the
    // primitives written after.
    std::fputs("clippath\n", w->out);
    eps_out_rgb(w->out, r, g, b);
    std::fputs("fill\n", w->out);
}

void eps_next_page(eps_writer* w)
{
    if (!w->pages)
        return;
    eps_out_end_page(w->out, w->page_count);
    eps_out_begin_page(w->out, w->page_count);
    w->page_count++;
    std::fputs("\nshowpage\n", w->out);
}

void eps_end(eps_writer* w)
{
    if (w->pages)
        eps_out_end_page(w->out, w->page_count);
    // The grestore pairs with the gsave of eps_write_ext.
    std::fputs("\nshowpage\ngrestore\n%%% END OF FILE\n", w->out);
    if (!w->preview)
        return;
    // Closing flushes the body, which must be complete on disk before cat_cbm_ps reads it.
    close_tmpfile(w->tmp_slot);
    w->out = w->target;
    cbmtoepsiprev(w);
    std::fputs("\n%%EndPreview\n", w->target);
    cat_cbm_ps(w->target, w->tmp_slot);
    remove_tmpfile(w->tmp_slot);
    // Keeps eps_destroy from closing and removing the slot a second time.
    w->tmp_slot = -1;
}

void cat_cbm_ps(FILE* target, int tmp_slot)
{
    FILE* in = open_tmpfile(tmp_slot, "rb");
    if (!in) {
        const char* name = get_tmpfilename(tmp_slot);
        err_fatal_msg(1, name ? name : "");
        return;
    }
    // The size does not limit the lines: a longer one is copied in pieces of up to 149 characters,
    // and fputs adds no line breaks.
    char piece[150];
    while (std::fgets(piece, sizeof piece, in))
        std::fputs(piece, target);
    close_tmpfile(tmp_slot);
}

} // namespace cgm
