// Metafile models loaded from bytes, and a display driver that records every replay call.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cgmlib/cgmi/cgm_fixture.h"
#include "cgmlib/meta/meta.h"
#include "cgmlib/zv/zv.h"
#include "cgmlib/zv/zv_parse.h"

namespace zvtest {

// A metafile record over an in-memory file, which it closes.
class Model {
public:
    // The bytes are copied into the object because the stream reads from bytes_ in place. The copy
    // therefore has to exist before the file is opened and stay unchanged while it is in use; a
    // temporary string may be passed in.
    explicit Model(const std::string& bytes) : bytes_(bytes)
    {
        file_ = fmemopen(&bytes_[0], bytes_.size(), "rb");
        meta = cgm::meta_create(file_);
    }
    ~Model()
    {
        // The metafile goes first, while the stream it was created over is still open. fmemopen
        // can return null and fclose must not be given null, hence the check on the file.
        cgm::meta_destroy(meta);
        if (file_)
            std::fclose(file_);
    }
    // A copy would share the stream and the metafile, so both would be released twice, and its
    // stream would still read the first object's string.
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    FILE* file() { return file_; }
    cgm::cgm_metafile* meta = nullptr;

private:
    std::string bytes_;
    FILE* file_ = nullptr;
};

// %g keeps six significant digits: 32767 and 8191.75 print in full, while 24575.25 comes out as
// 24575.2. Expected lines must be written with that rounding, and values from a million up appear
// in exponent form.
inline std::string num(double v)
{
    return cgmtest::fmt("%g", v);
}

// Each point brings its own leading space, so callers append the result straight after the kind
// word. Points (0,0) and (5,7) give " 0,0 5,7"; with n at 0 the result is empty and p is not read.
inline std::string pts(const cgm::cl_point* p, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += " " + num(p[i].x) + "," + num(p[i].y);
    return s;
}

inline std::string colour(const cgm::cl_color_spec* c)
{
    return cgmtest::fmt(" %d,%d,%d", c->red, c->green, c->blue);
}

// Every call the replay made, one line each, with the view it named.
struct Calls {
    // The two vectors run in parallel: views[i] is the view that was named by the call recorded in
    // lines[i].
    std::vector<std::string> lines;
    std::vector<cgm::zv*> views;
    // Called from inside a slot, for tests of nested replays and cancels.
    void (*on_call)(cgm::zv*, const std::string&) = nullptr;
};

// The driver slots are plain functions with no recorder among their arguments, so they share this
// one object. It outlives a single test, which is why a test has to start with reset_calls.
inline Calls& calls()
{
    static Calls c;
    return c;
}

// The call is stored before the hook runs, so the hook finds its own line last, and the lines of a
// replay it starts follow in call order. The line refers to the caller's string, not to the
// vector's element, so nested calls may grow the vector without harm.
inline void note(cgm::zv* v, const std::string& line)
{
    calls().lines.push_back(line);
    calls().views.push_back(v);
    if (calls().on_call)
        calls().on_call(v, line);
}

// The lines of rows 3 (primitives) only.
inline std::vector<std::string> primitives(const std::vector<std::string>& lines)
{
    // These are prefixes compared at the start of a line only, so "clip_rect" does not pass as
    // "rect". A new primitive recorder needs its first word covered here, or its lines are
    // dropped.
    static const char* kinds[] = {"polyline", "disjoint", "polymarker", "text",  "rtext",
                                  "append",   "polygon ", "pset",       "cells", "rect",
                                  "circle",   "arc3",     "arc3c",      "arcc",  "arccc",
                                  "ellipse",  "ellarc",   "ellarcc"};
    std::vector<std::string> out;
    for (const auto& l : lines)
        for (const char* k : kinds)
            if (l.rfind(k, 0) == 0) {
                out.push_back(l);
                // Some prefixes overlap: "arc3c" lines begin with "arc3" too. Stopping at the
                // first match keeps such a line from being listed twice.
                break;
            }
    return out;
}

namespace rec {
using namespace cgm;
inline void begin_meta(zv* v, cgm_metafile*)
{
    note(v, "begin_meta");
}
inline void end_meta(zv* v)
{
    note(v, "end_meta");
}
inline void begin_pict(zv* v, cgm_pict* p)
{
    note(v, "begin_pict " + std::string(p->name));
}
inline void begin_body(zv* v, cgm_pict* p)
{
    note(v, "body " + std::string(p->name));
}
inline void end_pict(zv* v)
{
    note(v, "end_pict");
}
inline void clip_rect(zv* v, cl_rect* r)
{
    note(v, "clip_rect " + num(r->x1) + "," + num(r->y1) + "," + num(r->x2) + "," + num(r->y2));
}
inline void clip_ind(zv* v, int on)
{
    note(v, "clip_ind " + std::to_string(on));
}
inline void polyline(zv* v, cl_point* p, int n)
{
    note(v, "polyline" + pts(p, n));
}
inline void disjoint(zv* v, cl_point* p, int n)
{
    note(v, "disjoint" + pts(p, n));
}
inline void polymarker(zv* v, cl_point* p, int n)
{
    note(v, "polymarker" + pts(p, n));
}
inline void polygon(zv* v, cl_point* p, int n)
{
    // The word ends in a space and pts adds another, so a triangle reads "polygon  0,0 ..." with
    // two spaces, and expected lines must match that.
    note(v, "polygon " + pts(p, n));
}
inline void text(zv* v, cl_point* p, int final, char* t)
{
    note(v, "text" + pts(p, 1) + " " + std::to_string(final) + " " + t);
}
inline void rtext(zv* v, cl_point* p, int final, char* t, double w, double h)
{
    note(v,
         "rtext" + pts(p, 1) + " " + std::to_string(final) + " " + t + " " + num(w) + " " + num(h));
}
inline void append(zv* v, int final, char* t)
{
    // Here the text may be null; adding a null pointer to a std::string is undefined, so a fixed
    // word stands in for it.
    note(v, "append " + std::to_string(final) + " " + (t ? t : "(null)"));
}
// The flags follow after the last point, one per point in the same order: two points with flags 1
// and 3 end in " 1 3".
inline void pset(zv* v, cl_point* p, int* flags, int n)
{
    std::string s = "pset" + pts(p, n);
    for (int i = 0; i < n; i++)
        s += " " + std::to_string(flags[i]);
    note(v, s);
}
// The unnamed arguments, among them the cell data pointer, are not recorded, so tests can check
// only the three points, the counts, the mode and the precision through these lines.
inline void cells(zv* v, cl_point* p, cl_point* q, cl_point* r, int nx, int ny, void*, int mode,
                  int prec, int)
{
    note(v, "cells" + pts(p, 1) + pts(q, 1) + pts(r, 1) +
                cgmtest::fmt(" %d %d %d %d", nx, ny, mode, prec));
}
inline void rect(zv* v, cl_rect* r)
{
    note(v, "rect " + num(r->x1) + "," + num(r->y1) + "," + num(r->x2) + "," + num(r->y2));
}
inline void circle(zv* v, cl_point* c, double r)
{
    note(v, "circle" + pts(c, 1) + " " + num(r));
}
inline void arc3(zv* v, cl_point* a, cl_point* b, cl_point* c)
{
    note(v, "arc3" + pts(a, 1) + pts(b, 1) + pts(c, 1));
}
inline void arc3c(zv* v, cl_point* a, cl_point* b, cl_point* c, int close)
{
    note(v, "arc3c" + pts(a, 1) + pts(b, 1) + pts(c, 1) + " " + std::to_string(close));
}
// The centre takes the name c, so the four numbers are a, b, d and e; they are written in argument
// order, with the radius last.
inline void arcc(zv* v, cl_point* c, double a, double b, double d, double e, double r)
{
    note(v, "arcc" + pts(c, 1) + " " + num(a) + " " + num(b) + " " + num(d) + " " + num(e) + " " +
                num(r));
}
inline void arccc(zv* v, cl_point* c, double a, double b, double d, double e, double r, int cl)
{
    note(v, "arccc" + pts(c, 1) + " " + num(a) + " " + num(b) + " " + num(d) + " " + num(e) + " " +
                num(r) + " " + std::to_string(cl));
}
inline void ellipse(zv* v, cl_point* a, cl_point* b, cl_point* c)
{
    note(v, "ellipse" + pts(a, 1) + pts(b, 1) + pts(c, 1));
}
inline void ellarc(zv* v, cl_point* a, cl_point* b, cl_point* c, double s1, double s2, double e1,
                   double e2)
{
    note(v, "ellarc" + pts(a, 1) + pts(b, 1) + pts(c, 1) + " " + num(s1) + " " + num(s2) + " " +
                num(e1) + " " + num(e2));
}
inline void ellarcc(zv* v, cl_point* a, cl_point* b, cl_point* c, double s1, double s2, double e1,
                    double e2, int cl)
{
    note(v, "ellarcc" + pts(a, 1) + pts(b, 1) + pts(c, 1) + " " + num(s1) + " " + num(s2) + " " +
                num(e1) + " " + num(e2) + " " + std::to_string(cl));
}
// A slot's function is not told which attribute it serves, so the number is a template argument:
// every Id yields a separate function that writes its own number into the line.
template <int Id>
void attr_int(zv* v, int x)
{
    note(v, cgmtest::fmt("attr%d %d", Id, x));
}
template <int Id>
void attr_double(zv* v, double x)
{
    note(v, cgmtest::fmt("attr%d %g", Id, x));
}
template <int Id>
void attr_colour(zv* v, cl_color_spec* c)
{
    note(v, cgmtest::fmt("attr%d", Id) + colour(c));
}
inline void orient(zv* v, cl_vector* up, cl_vector* base)
{
    note(v, "attr16 " + num(up->x) + "," + num(up->y) + " " + num(base->x) + "," + num(base->y));
}
// The two doubles are left out of the line, so a test cannot tell alignments apart by them.
inline void align(zv* v, int h, int vv, double, double)
{
    note(v, cgmtest::fmt("attr18 %d %d", h, vv));
}
// The end index is exclusive, and c[0] holds the colour for index start: start 2 and end 4 print
// c[0] and c[1].
inline void ctable(zv* v, int start, int end, cl_rgb* c)
{
    std::string s = cgmtest::fmt("ctable %d %d", start, end);
    for (int i = 0; i < end - start; i++)
        s += cgmtest::fmt(" %d,%d,%d", c[i].red, c[i].green, c[i].blue);
    note(v, s);
}
} // namespace rec

// Functions of many signatures go into one array type, so the compiler cannot check that a
// recorder fits its slot. Each must take exactly the arguments the replay passes for that row and
// column. Slots not assigned below stay zero.
inline cgm::cgm_driver_table recording_table()
{
    using cgmtest::slot;
    cgm::cgm_driver_table t = {};
    t.slot[0][0] = slot(rec::begin_meta);
    t.slot[0][1] = slot(rec::end_meta);
    t.slot[0][2] = slot(rec::begin_pict);
    t.slot[0][3] = slot(rec::begin_body);
    t.slot[0][4] = slot(rec::end_pict);
    t.slot[2][4] = slot(rec::clip_rect);
    t.slot[2][5] = slot(rec::clip_ind);
    t.slot[3][0] = slot(rec::polyline);
    t.slot[3][1] = slot(rec::disjoint);
    t.slot[3][2] = slot(rec::polymarker);
    t.slot[3][3] = slot(rec::text);
    t.slot[3][4] = slot(rec::rtext);
    t.slot[3][5] = slot(rec::append);
    t.slot[3][6] = slot(rec::polygon);
    t.slot[3][7] = slot(rec::pset);
    t.slot[3][8] = slot(rec::cells);
    t.slot[3][10] = slot(rec::rect);
    t.slot[3][11] = slot(rec::circle);
    t.slot[3][12] = slot(rec::arc3);
    t.slot[3][13] = slot(rec::arc3c);
    t.slot[3][14] = slot(rec::arcc);
    t.slot[3][15] = slot(rec::arccc);
    t.slot[3][16] = slot(rec::ellipse);
    t.slot[3][17] = slot(rec::ellarc);
    t.slot[3][18] = slot(rec::ellarcc);
    // In this row the number in the recorded line is the column plus one: column 1 writes "attr2",
    // and orient in column 15 writes "attr16".
    t.slot[4][1] = slot(rec::attr_int<2>);
    t.slot[4][5] = slot(rec::attr_int<6>);
    t.slot[4][9] = slot(rec::attr_int<10>);
    t.slot[4][16] = slot(rec::attr_int<17>);
    t.slot[4][21] = slot(rec::attr_int<22>);
    t.slot[4][23] = slot(rec::attr_int<24>);
    t.slot[4][24] = slot(rec::attr_int<25>);
    t.slot[4][26] = slot(rec::attr_int<27>);
    t.slot[4][29] = slot(rec::attr_int<30>);
    t.slot[4][2] = slot(rec::attr_double<3>);
    t.slot[4][6] = slot(rec::attr_double<7>);
    t.slot[4][11] = slot(rec::attr_double<12>);
    t.slot[4][12] = slot(rec::attr_double<13>);
    t.slot[4][14] = slot(rec::attr_double<15>);
    t.slot[4][27] = slot(rec::attr_double<28>);
    t.slot[4][3] = slot(rec::attr_colour<4>);
    t.slot[4][7] = slot(rec::attr_colour<8>);
    t.slot[4][13] = slot(rec::attr_colour<14>);
    t.slot[4][22] = slot(rec::attr_colour<23>);
    t.slot[4][28] = slot(rec::attr_colour<29>);
    t.slot[4][15] = slot(rec::orient);
    t.slot[4][17] = slot(rec::align);
    t.slot[4][33] = slot(rec::ctable);
    return t;
}

// A view on the model with the recording display (device y down, 400 x 400).
inline cgm::zv* recording_view(cgm::cgm_metafile* meta, int width = 400, int height = 400)
{
    cgm::zv* v = cgm::zv_create(meta);
    int k = cgm::zv_install_parse_driver(v, recording_table());
    // The height is passed before the width, the reverse of this function's own parameters. The
    // default square display would not show a swap.
    cgm::zv_set_disp_ext(v, k, 0, height, width, 0);
    return v;
}

// Uninstalls the view's displays and destroys it.
inline void drop_view(cgm::zv* v)
{
    // disp_count is the index of the last display, not their number: one display gives 0, none
    // gives -1. Removing the last one each time lowers it until the loop ends.
    while (v->disp_count >= 0)
        cgm::zv_uninstall_parse_driver(v, v->disp_count);
    cgm::zv_destroy(v);
}

inline void reset_calls()
{
    // Assigning a fresh object clears the hook along with the lines, so a test must set on_call
    // after this.
    calls() = Calls();
}

} // namespace zvtest
