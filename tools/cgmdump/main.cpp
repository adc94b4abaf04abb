// cgmdump: lists every element of a binary CGM metafile with its arguments.
//
//   cgmdump [-v] file.cgm
//
// One line per element: "class/id NAME" followed by what the element said, read from its
// driver slot or, for elements without arguments, from the interpreter state. A status other
// than 0 is shown as "!status". -v also prints the interpreter's own error reports. The count
// of elements follows on standard error, on a line of its own; a file that ends before its
// END METAFILE is reported there too, and exits 1.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_query.h"
#include "cgmlib/cgmi/cgmi_read.h"
#include "cgmlib/cgmi/cgmi_run.h"
#include "cgmlib/cgmi/cgmi_state.h"
#include "platform/ostrel/readdoor.h"

using namespace cgm;

namespace {

const char kUsage[] =
    "usage: cgmdump [-v] file.cgm\n"
    "Lists every element of a binary CGM metafile, one line each: class/id, name and what\n"
    "the element said; a handler's failure is shown as !status.\n"
    "  -v      also print the interpreter's own reports of errors in the file\n"
    "  --help  this text\n"
    "Exit status: 0 a whole metafile, 1 not a metafile or cut short or damaged, 2 bad usage.\n";

// Text of the element being read. The slot handlers append to it while the interpreter runs;
// on_element adds what the state holds, prints it as the tail of the element's line and empties
// it.
std::string pending;
long elements = 0;
// Set when END METAFILE arrives with status 0. main takes its exit status from this once the
// interpreter has accepted the file.
bool ended = false;

void add(const char* format, ...) __attribute__((format(printf, 1, 2)));
void add(const char* format, ...)
{
    // One call adds at most 511 characters and drops the rest. Point lists are added a point at a
    // time, so their length is not bound by this.
    char buf[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    pending += buf;
}

double vdc(const cgm_vdc_value* v)
{
    double d;
    get_vdc(v, &d);
    return d;
}

void add_point(const cgm_point_value* p)
{
    add(" (%g,%g)", vdc(&p->x), vdc(&p->y));
}

void add_string(const cgm_string_value* s)
{
    // A missing string and an empty one both print as "", so the argument keeps its place in the
    // line.
    add(" \"%s\"", s && s->text ? s->text : "");
}

// An indexed colour shows its index and the RGB values held beside it: index 3 with pure red of
// 255 gives " colour=#3(255,0,0)".
void add_colour(const cl_color_spec& c)
{
    if (c.kind == CL_COLOR_INDEXED)
        add(" colour=#%d(%d,%d,%d)", c.index, c.red, c.green, c.blue);
    else
        add(" colour=(%d,%d,%d)", c.red, c.green, c.blue);
}

// Shared by the primitives whose arguments are a point array and its length. Two points give " n=2
// (0,0) (10,5)". The 0 returned, here and in the other handlers, is the status of success.
int points(cgm_point_value* p, int n)
{
    add(" n=%d", n);
    for (int i = 0; i < n; i++)
        add_point(&p[i]);
    return 0;
}

int picture(cgm_string_value* id)
{
    add_string(id);
    return 0;
}

int text(cgm_point_value* p, int final_flag, cgm_string_value* s)
{
    add_point(p);
    add(" final=%d", final_flag);
    add_string(s);
    return 0;
}

int restricted_text(cgm_vdc_value* extent, cgm_point_value* p, int final_flag, cgm_string_value* s)
{
    add(" box=%gx%g", vdc(&extent[0]), vdc(&extent[1]));
    // The rest of the arguments are those of plain text, so both elements end their lines alike.
    return text(p, final_flag, s);
}

int append_text(int final_flag, cgm_string_value* s)
{
    add(" final=%d", final_flag);
    add_string(s);
    return 0;
}

int rect(cgm_point_value* p)
{
    add_point(&p[0]);
    add_point(&p[1]);
    return 0;
}

int circle(cgm_point_value* c, cgm_vdc_value* r)
{
    add_point(c);
    add(" r=%g", vdc(r));
    return 0;
}

int three(cgm_point_value* a, cgm_point_value* b, cgm_point_value* c)
{
    add_point(a);
    add_point(b);
    add_point(c);
    return 0;
}

int pset(cgm_polygon_set_vertex* v, int n)
{
    add(" n=%d", n);
    for (int i = 0; i < n; i++) {
        add_point(&v[i].point);
        // The flag follows its vertex without a space, as in " (4,2)/1".
        add("/%d", v[i].edge_flag);
    }
    return 0;
}

// Lists the three corner points, the grid's size and the mode; the unnamed pointer, the cell data,
// is left out.
int cells(cgm_point_value* p, cgm_point_value* q, cgm_point_value* r, int nx, int ny, void*,
          int mode)
{
    three(p, q, r);
    add(" %dx%d mode=%d", nx, ny, mode);
    return 0;
}

int colour_table(int first, int end)
{
    // end is one past the last index set: first 0 and end 8 print " 0..7".
    add(" %d..%d", first, end - 1);
    return 0;
}

template <class F>
cgm_slot as_slot(F f)
{
    // The cast drops the parameter list, so the compiler no longer checks a handler against its
    // slot. A handler's parameters must match what the interpreter passes for that element.
    return reinterpret_cast<cgm_slot>(f);
}

cgm_driver_table make_table()
{
    // The second index is the element id less one, so [3][3] is TEXT, id 4. The first is not
    // always the class number: row 3 holds the graphical primitives, class 4, and row 4 the
    // attributes, class 5. Slots not set here stay null.
    cgm_driver_table t = {};
    t.slot[0][2] = as_slot(picture);
    for (int id : {1, 2, 3, 7})
        t.slot[3][id - 1] = as_slot(points);
    t.slot[3][3] = as_slot(text);
    t.slot[3][4] = as_slot(restricted_text);
    t.slot[3][5] = as_slot(append_text);
    t.slot[3][7] = as_slot(pset);
    t.slot[3][8] = as_slot(cells);
    t.slot[3][10] = as_slot(rect);
    t.slot[3][11] = as_slot(circle);
    t.slot[3][12] = as_slot(three);
    t.slot[3][16] = as_slot(three);
    t.slot[4][33] = as_slot(colour_table);
    return t;
}

// What an element without slot arguments left in the state.
void describe_state(int cls, int id)
{
    // Metafile descriptor values are read from the default state, the background colour from the
    // current one.
    const cgm_meta_state& d = cgm_run->meta_default_state;
    const cgm_meta_state& s = cgm_run->meta_state;
    if (cls == 0 && id == 1)
        add(" \"%s\"", d.metafile_name.text ? d.metafile_name.text : "");
    if (cls == 1) {
        switch (id) {
        case 1:
            add(" %d", d.metafile_version);
            break;
        case 2:
            add(" \"%s\"", d.metafile_description.text ? d.metafile_description.text : "");
            break;
        case 3:
            add(" %d", d.vdc_type);
            break;
        case 4:
            add(" %d", d.integer_precision);
            break;
        case 5:
            add(" %d,%d,%d", d.real_precision[0], d.real_precision[1], d.real_precision[2]);
            break;
        case 6:
            add(" %d", d.index_precision);
            break;
        case 7:
            add(" %d", d.colour_precision);
            break;
        case 8:
            add(" %d", d.colour_index_precision);
            break;
        case 9:
            add(" %d", d.max_colour_index);
            break;
        case 13:
            // The list ends at its first null entry, or at CGM_FONTS when it is full.
            for (int i = 0; i < CGM_FONTS && d.font_list[i]; i++)
                add(" \"%s\"", d.font_list[i]);
            break;
        default:
            break;
        }
    }
    if (cls == 2 && id == 6) {
        double e[4];
        get_vdc_extent(&e[0], &e[1], &e[2], &e[3]);
        add(" (%g,%g) (%g,%g)", e[0], e[1], e[2], e[3]);
    }
    if (cls == 2 && id == 7)
        add(" (%d,%d,%d)", s.background_colour.red, s.background_colour.green,
            s.background_colour.blue);
    // Each of these elements changes one line attribute, but the line shows type, width and colour
    // together as they stand after it. The text and fill groups below work the same way.
    if (cls == 5 && id >= 1 && id <= 4) {
        int32_t type = 0;
        double width = 0;
        cl_color_spec c = {};
        cgm_get_line_attr(&type, &width, &c);
        add(" type=%d width=%g", type, width);
        add_colour(c);
    }
    if (cls == 5 && id >= 9 && id <= 18) {
        int32_t font = 0, path = 0, ah = 0, av = 0;
        double spacing = 0, height = 0, expansion = 0, base[2] = {}, up[2] = {};
        cl_color_spec c = {};
        // The call fills every attribute at once; spacing, expansion and the two vectors are
        // fetched but not printed.
        cgm_get_text_attr(&font, &spacing, &height, &expansion, &path, &ah, &av, base, up, &c);
        add(" font=%d height=%g path=%d align=%d,%d", font, height, path, ah, av);
        add_colour(c);
    }
    if (cls == 5 && id >= 21 && id <= 25) {
        int32_t style = 0, hatch = 0, pattern = 0;
        cl_color_spec c = {};
        cgm_get_fill_attr(&style, &c, &hatch, &pattern);
        add(" style=%d", style);
        add_colour(c);
    }
}

void on_element(int cls, int id, int status)
{
    elements++;
    // The range test comes before the lookup because class and id come from the file and may lie
    // outside the name table.
    const char* name =
        (cls >= 0 && cls < 8 && id >= 0 && id <= 36) ? cgm_error_locator[cls][id] : nullptr;
    // Table entries start with "in CGM_", seven characters, which are skipped: "in CGM_LINE" would
    // print as LINE.
    if (!name || std::strncmp(name, "in CGM_", 7) != 0)
        name = "unknown";
    else
        name += 7;
    // After a failure the state may not hold this element's values, so just the text the handler
    // gathered is shown, followed by the status.
    if (status == 0)
        describe_state(cls, id);
    std::printf("%d/%d %s%s", cls, id, name, pending.c_str());
    if (status != 0)
        std::printf(" !%d", status);
    std::printf("\n");
    // Without this the next line would repeat this element's arguments.
    pending.clear();
    if (cls == 0 && id == 2 && status == 0)
        ended = true;
}

int usage(FILE* out, int status)
{
    std::fputs(kUsage, out);
    return status;
}

// A wrong command line: what is wrong in one line, then the usage.
int refuse(const std::string& why)
{
    std::fprintf(stderr, "cgmdump: %s\n", why.c_str());
    return usage(stderr, 2);
}

} // namespace

int main(int argc, char** argv)
{
    int verbose = 0;
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "--help") == 0)
        return usage(stdout, 0);
    if (arg < argc && std::strcmp(argv[arg], "-v") == 0) {
        verbose = 1;
        arg++;
    }
    // --help and -v are recognised only as the first word, so "-v --help" is refused here, as is a
    // file name that starts with a dash.
    if (arg < argc && argv[arg][0] == '-')
        return refuse(std::string("unknown option ") + argv[arg]);
    if (arg + 1 != argc)
        return refuse("expected one metafile");
    std::string why;
    FILE* f = RDfopen(argv[arg], &why);
    if (!f) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    init_cgmi(verbose);
    // The hook must be in place before the interpreter runs, since it does the printing and
    // counting.
    cgm_set_element_hook(on_element);
    int r = cgm_interpreter(f, make_table());
    // The end-of-file mark is read before fclose, after which the stream may not be used. It later
    // tells a file cut short from a damaged one.
    bool cut = std::feof(f);
    std::fclose(f);
    // Freed only after the run, because describe_state reads this state for each element that
    // succeeds.
    cgm_free_meta_state();
    // The listing goes out before the summary, which then starts a line of its own.
    std::fflush(stdout);
    if (r != 0) {
        std::fprintf(stderr, "cgmdump: %s is not a binary CGM metafile\n", argv[arg]);
        return 1;
    }
    // The count includes elements that failed, and is given for an incomplete file too.
    std::fprintf(stderr, "%ld elements\n", elements);
    if (ended)
        return 0;
    std::fprintf(stderr, "cgmdump: %s %s\n", argv[arg],
                 cut ? "is cut short: it ends before END METAFILE"
                     : "is damaged: reading stopped before END METAFILE");
    return 1;
}
