// Graphical primitive elements (class 4): read the geometry, check it and hand it to the
// driver's slot. They store nothing but the text state.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cgmlib/cgmi/cgmi_binary.h"
#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_handler_util.h"
#include "cgmlib/cgmi/cgmi_handlers.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_read.h"
#include "cgmlib/cgmi/cgmi_run.h"

namespace cgm {


namespace {

constexpr int kPrimClass = 4;
// Driver rows do not follow class numbers: class 0 uses row 0, and classes 2, 3 and 4 use rows 1,
// 2 and 3. Within a row, id 1 is entry 0.
constexpr int kPrimRow = 3;

template <class Slot>
Slot slot(int id)
{
    return cgm_slot_for<Slot>(kPrimRow, id);
}

// POLYLINE, DISJOINT POLYLINE, POLYMARKER and POLYGON: points until the element ends.
int point_list(int id)
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kPrimClass, id, PICTOPEN))
        return 1;
    // Points gather here until the element ends. The vector is released on return, so a driver
    // that needs the points later must copy them.
    std::vector<cgm_point_value> pts;
    while (!cgm_run->cgm_end_element) {
        // The points whole in this partition in one read; one across its end alone.
        size_t at = pts.size();
        // The vector grows by one batch at a time, so memory follows the data actually read.
        // cgm_points_inside has to give at least 1, or the loop would not advance and pts[at]
        // would lie past the end.
        pts.resize(at + size_t(cgm_points_inside()));
        int status = cgm_get_point(int(pts.size() - at), &pts[at]);
        if (status != 0)
            return cgm_read_failed(kPrimClass, id, status);
    }
    // An element without points still reaches the slot, with a count of 0. After a failed read the
    // slot is not called, even if earlier batches succeeded.
    if (auto s = slot<cgm_slot_points>(id))
        s(pts.data(), int(pts.size()));
    return 0;
}

// Gives 0 when all n points were read, so callers can return any other result as it stands.
int read_points(int id, int n, cgm_point_value* p)
{
    int status = cgm_get_point(n, p);
    return status == 0 ? 0 : cgm_read_failed(kPrimClass, id, status);
}

// Text may start in an open picture or while another text is unfinished. In any other state two
// errors, 81 and 83, are logged for the one element.
bool text_state_ok(int id)
{
    if (cgm_run->state_register == PICTOPEN || cgm_run->state_register == PARTTEXT)
        return true;
    cgm_log_error(kPrimClass, id, 81);
    cgm_log_error(kPrimClass, id, 83);
    return false;
}

// Frees the string on every return path of a handler. It must not be copied, as both copies would
// free the same memory, and a driver must not keep the pointer after its slot returns.
struct owned_string {
    cgm_string_value v = {0, nullptr};
    ~owned_string() { std::free(v.text); }
};

// The closing type of a closed arc: anything but pie or chord fails silently.
bool closure_ok(int closure)
{
    return closure == 0 || closure == 1;
}

// Returned without a log entry. As it is not -1, the interpreter carries on with the next element.
constexpr int kBadClosure = 123;

} // namespace

int cgm_polyline()
{
    return point_list(1);
}

int cgm_disjoint_polyline()
{
    return point_list(2);
}

int cgm_polymarker()
{
    return point_list(3);
}

int cgm_polygon()
{
    return point_list(7);
}

// Reads follow the order of the data: position, final flag, string. The last status covers them
// all, because a read cut short by cgm_get_byte leaves nothing for the next one.
int cgm_text()
{
    cgm_run->error_status = 0;
    if (!text_state_ok(4))
        return 1;
    cgm_point_value pos = {};
    int final_flag;
    owned_string text;
    cgm_get_point(1, &pos);
    cgm_get_enumeration(1, &final_flag);
    int status = cgm_get_string(&text.v);
    if (status != 0)
        return cgm_read_failed(kPrimClass, 4, status);
    // A final flag of 0 opens a partial text, and the state changes before the slot runs. APPEND
    // TEXT is accepted only in this state.
    if (final_flag == 0)
        cgm_run->state_register = PARTTEXT;
    if (auto s = slot<cgm_slot_text>(4))
        s(&pos, final_flag, &text.v);
    return 0;
}

// Works like cgm_text, with the two extent values read ahead of the position.
int cgm_restricted_text()
{
    cgm_run->error_status = 0;
    if (!text_state_ok(5))
        return 1;
    cgm_vdc_value extent[2] = {};
    cgm_point_value pos = {};
    int final_flag;
    owned_string text;
    cgm_get_vdc(2, extent);
    cgm_get_point(1, &pos);
    cgm_get_enumeration(1, &final_flag);
    int status = cgm_get_string(&text.v);
    if (status != 0)
        return cgm_read_failed(kPrimClass, 5, status);
    if (final_flag == 0)
        cgm_run->state_register = PARTTEXT;
    if (auto s = slot<cgm_slot_rtext>(5))
        s(extent, &pos, final_flag, &text.v);
    return 0;
}

int cgm_append_text()
{
    cgm_run->error_status = 0;
    if (cgm_run->state_register != PARTTEXT)
        return cgm_refuse(kPrimClass, 6, 83);
    int final_flag;
    owned_string text;
    cgm_get_enumeration(1, &final_flag);
    int status = cgm_get_string(&text.v);
    if (status != 0)
        return cgm_read_failed(kPrimClass, 6, status);
    // A flag of 1 completes the text and reopens the picture state; other values leave PARTTEXT.
    // So TEXT with 0, APPEND with 0 and APPEND with 1 end in PICTOPEN.
    if (final_flag == 1)
        cgm_run->state_register = PICTOPEN;
    if (auto s = slot<cgm_slot_atext>(6))
        s(final_flag, &text.v);
    return 0;
}

int cgm_polygon_set()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kPrimClass, 8, PICTOPEN))
        return 1;
    std::vector<cgm_polygon_set_vertex> v;
    while (!cgm_run->cgm_end_element) {
        cgm_polygon_set_vertex vertex = {};
        cgm_get_point(1, &vertex.point);
        int status = cgm_get_enumeration(1, &vertex.edge_flag);
        if (status != 0)
            return cgm_read_failed(kPrimClass, 8, status);
        // A vertex with a bad edge flag is logged but kept, so a driver can meet flags outside 0
        // to 3.
        if (vertex.edge_flag < 0 || vertex.edge_flag > 3)
            cgm_log_error(kPrimClass, 8, 114);
        v.push_back(vertex);
    }
    auto s = slot<cgm_slot_pset>(8);
    // Unlike the point lists, a set without vertices is not passed to the driver.
    if (s && !v.empty())
        s(v.data(), int(v.size()));
    return 0;
}

// Reads one value per cell for indexed colour and three for direct colour, so buffer needs room
// for count or 3 * count ints. The width comes from the target record, where cgm_cell_array places
// the array's own precision for the duration.
int cgm_get_cells(int count, int* buffer)
{
    const cgm_meta_state& s = cgm_target();
    bool direct = s.colour_selection_mode != 0;
    // The limit of 715827882 cells keeps 3 * count within an int.
    if (count < 0 || count > INT32_MAX / 3)
        return 133;
    int n = direct ? 3 * count : count;
    int got =
        cgmbin_get_unsigned_int(direct ? s.colour_precision : s.colour_index_precision, n, buffer);
    // The full count is tested first, so a request for 0 cells that delivers 0 is a success and
    // not error 27. A partial read gives 133.
    if (got == n)
        return 0;
    return got == 0 ? 27 : 133;
}

namespace {

struct cell_array_args {
    cgm_point_value p[3];
    int nx, ny, precision, mode;
};

// Rows of a cell list start on a 16-bit boundary of the element's data.
int align_row()
{
    // The count runs over the whole element, partition words excluded: after 31 bytes one more is
    // read to reach 32. At the end of the element there is nothing to align, and 1 reports
    // success.
    if (cgm_run->element_bytes_read % 2 == 0 || cgm_run->cgm_end_element)
        return 1;
    unsigned char pad;
    return cgm_get_byte(&pad, 1);
}

// Applies the check that fits the selection mode in force: the RGB check for direct colour, 0 to
// 800 for an index.
bool colour_ok(const cgm_colour_value& c)
{
    if (cgm_target().colour_selection_mode != 0)
        return cgm_check_rgb(c.red, c.green, c.blue) == 0;
    return c.index >= 0 && c.index <= 800;
}

// Fills cells row by row; the caller must provide nx * ny entries.
int read_packed_rows(const cell_array_args& a, cgm_colour_value* cells)
{
    for (int row = 0; row < a.ny; row++) {
        int status = cgm_get_colour(a.nx, cells + size_t(row) * size_t(a.nx));
        if (status != 0)
            return status;
        // The last row is not aligned here. A pad after it lies outside the element's length and
        // is taken by cgm_get_pad_byte before the next header.
        if (row + 1 < a.ny && align_row() < 1)
            return 133;
    }
    return 0;
}

// Runs of a row cover `count` cells each until the row is full.
int read_run_rows(const cell_array_args& a, std::vector<cgm_cell_run>& runs)
{
    for (int row = 0; row < a.ny; row++) {
        long covered = 0;
        while (covered < a.nx) {
            cgm_cell_run run = {};
            cgm_get_integer(1, &run.count);
            int status = cgm_get_colour(1, &run.colour);
            if (status != 0)
                return status;
            if (!colour_ok(run.colour))
                cgm_log_error(kPrimClass, 9, 65);
            runs.push_back(run);
            // A count of 0 or less still covers one cell, so a row ends after at most nx runs. A
            // run that overshoots is not carried over: with nx = 10, runs of 6 and 6 finish the
            // row and the next one starts from 0.
            covered += run.count > 0 ? run.count : 1;
        }
        if (row + 1 < a.ny && align_row() < 1)
            return 133;
    }
    runs.push_back(cgm_cell_run {}); // count 0 ends the list
    return 0;
}

// Mode 1 reads one colour per cell and the other mode reads runs. Either way the list points into
// local vectors, so it is valid only while the slot runs.
int cell_list(const cell_array_args& a)
{
    size_t cells = size_t(a.nx) * size_t(a.ny);
    if (a.nx == 0 || a.ny == 0)
        return cgm_refuse(kPrimClass, 9, 64);
    cgm_cell_list list = {nullptr, nullptr};
    std::vector<cgm_colour_value> packed;
    std::vector<cgm_cell_run> runs;
    int status;
    if (a.mode == 1) {
        // Every cell takes at least one bit: a list longer than the data is refused unread.
        if (cells > size_t(cgm_bytes_available()) * 8)
            return cgm_refuse(kPrimClass, 9, 64);
        packed.resize(cells);
        status = read_packed_rows(a, packed.data());
        list.packed = packed.data();
    } else {
        // No size test is made for runs, because one run can cover many cells. The vector grows
        // only as runs are read from the data.
        status = read_run_rows(a, runs);
        list.runs = runs.data();
    }
    if (status != 0)
        return cgm_read_failed(kPrimClass, 9, status);
    // The slot gets addresses inside this copy, so the caller's arguments keep their values.
    cell_array_args b = a;
    if (auto s = slot<cgm_slot_cells>(9))
        s(&b.p[0], &b.p[1], &b.p[2], a.nx, a.ny, &list, a.mode);
    return 0;
}

// Hands the driver a plain int buffer instead of a cell list. When a slot is called the buffer
// becomes the driver's, to be released with std::free; otherwise it is freed here.
int raw_cells(const cell_array_args& a)
{
    size_t n = size_t(a.nx) * size_t(a.ny) * (cgm_target().colour_selection_mode ? 3 : 1);
    // Each value takes at least one bit, so 1000 by 1000 direct colours, 3000000 values, need
    // 375000 bytes or are refused before the allocation.
    if (n > size_t(cgm_bytes_available()) * 8)
        return cgm_refuse(kPrimClass, 9, 64);
    // The extra entry avoids a request for zero bytes when the array has no cells. Zero filling
    // gives values that the stream does not deliver a defined content.
    int* buffer = static_cast<int*>(std::calloc(n + 1, sizeof(int)));
    if (!buffer) {
        cgm_err_no_mem();
        return 1;
    }
    // The product fits an int, as 32767 * 32767 is 1073676289.
    cgm_get_cells(a.nx * a.ny, buffer);
    cell_array_args b = a;
    if (auto s = slot<cgm_slot_cells>(9))
        s(&b.p[0], &b.p[1], &b.p[2], a.nx, a.ny, buffer, a.mode);
    else
        std::free(buffer); // nobody took it over
    return 0;
}

} // namespace

// The array can carry its own colour precision, which replaces the one in the record while the
// cells are read. With an index precision of 8 in force and 4 given here, the field holds 4 during
// the read and 8 again afterwards.
int cgm_cell_array()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kPrimClass, 9, PICTOPEN))
        return 1;
    cgm_meta_state& s = cgm_target();
    // The selection mode picks which precision is replaced. Holding a reference makes sure the
    // same field is restored at the end.
    int32_t& field = s.colour_selection_mode ? s.colour_precision : s.colour_index_precision;
    const int32_t remembered = field;
    cell_array_args a = {};
    int dims[3];
    cgm_get_point(3, a.p);
    cgm_get_integer(3, dims);
    int status = cgm_get_enumeration(1, &a.mode);
    if (status != 0)
        return cgm_read_failed(kPrimClass, 9, status);
    a.nx = dims[0];
    a.ny = dims[1];
    a.precision = dims[2];
    // Zero passes here; cell_list refuses it, while raw_cells goes on with an empty buffer.
    if (a.nx < 0 || a.nx > 32767 || a.ny < 0 || a.ny > 32767)
        return cgm_refuse(kPrimClass, 9, 64);
    // Precision 0 keeps the one in force. Any other width must be listed in range_table, and a
    // refusal returns while the field is still unchanged.
    if (a.precision != 0) {
        bool ok = false;
        for (int w : cgm_run->range_table[RANGE_CELL])
            ok = ok || (w != 0 && w == a.precision);
        if (!ok)
            return cgm_refuse(kPrimClass, 9, 63);
        field = a.precision;
    }
    int result;
    if (a.mode != 0 && a.mode != 1)
        result = cgm_refuse(kPrimClass, 9, 68);
    else
        result = cgm_run->other_cells ? raw_cells(a) : cell_list(a);
    // Later elements read colours with this field, so a return placed between the replacement and
    // this line would leave them with the wrong width.
    field = remembered;
    return result;
}

int cgm_gdp()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kPrimClass, 10, PICTOPEN))
        return 1;
    int head[2];
    int status = cgm_get_integer(2, head);
    if (status != 0)
        return cgm_read_failed(kPrimClass, 10, status);
    // The count sizes the vector below, so it is limited to 0 to 1000 before anything is
    // allocated.
    if (head[1] < 0 || head[1] > 1000)
        return cgm_refuse(kPrimClass, 10, 69);
    std::vector<cgm_point_value> pts(static_cast<size_t>(head[1]));
    owned_string data;
    cgm_get_point(head[1], pts.data());
    status = cgm_get_string(&data.v);
    if (status != 0)
        return cgm_read_failed(kPrimClass, 10, status);
    if (head[0] < -255 || head[0] > 0)
        return cgm_refuse(kPrimClass, 10, 67);
    // The slot takes no arguments: the points and the data record are read and checked, then
    // released on return.
    if (auto s = slot<cgm_slot_none>(10))
        s();
    return 0;
}

int cgm_rectangle()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kPrimClass, 11, PICTOPEN))
        return 1;
    cgm_point_value p[2] = {};
    if (int r = read_points(11, 2, p))
        return r;
    if (auto s = slot<cgm_slot_point>(11))
        s(p);
    return 0;
}

// The radius read comes after the centre and fails as well if the centre was cut short, so its
// status is enough.
int cgm_circle()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kPrimClass, 12, PICTOPEN))
        return 1;
    cgm_point_value c = {};
    cgm_vdc_value r = {};
    cgm_get_point(1, &c);
    int status = cgm_get_vdc(1, &r);
    if (status != 0)
        return cgm_read_failed(kPrimClass, 12, status);
    if (auto s = slot<cgm_slot_circle>(12))
        s(&c, &r);
    return 0;
}

namespace {

// Serves the open and the closed form. The closure value is present in the data only for the
// closed one, whose slot takes it as an extra argument and therefore has another signature.
int arc_3pt(int id, bool closed)
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kPrimClass, id, PICTOPEN))
        return 1;
    cgm_point_value p[3] = {};
    int closure = 0;
    int status = cgm_get_point(3, p);
    // Replacing the earlier status loses nothing when the points were cut short, since the
    // enumeration then finds no bytes either.
    if (closed)
        status = cgm_get_enumeration(1, &closure);
    if (status != 0)
        return cgm_read_failed(kPrimClass, id, status);
    if (closed && !closure_ok(closure))
        return kBadClosure;
    if (closed) {
        if (auto s = slot<cgm_slot_arc3_close>(id))
            s(&p[0], &p[1], &p[2], closure);
    } else if (auto s = slot<cgm_slot_arc3>(id)) {
        s(&p[0], &p[1], &p[2]);
    }
    return 0;
}

// Reads the centre and five VDC values and passes them on in stream order; a driver depends on
// that order, as the five share one type.
int arc_ctr(int id, bool closed)
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kPrimClass, id, PICTOPEN))
        return 1;
    cgm_point_value c = {};
    cgm_vdc_value v[5] = {};
    int closure = 0;
    cgm_get_point(1, &c);
    int status = cgm_get_vdc(5, v);
    if (closed)
        status = cgm_get_enumeration(1, &closure);
    if (status != 0)
        return cgm_read_failed(kPrimClass, id, status);
    // A bad closure is found after all data is read, so no bytes are left to skip and the slot is
    // simply not called.
    if (closed && !closure_ok(closure))
        return kBadClosure;
    if (closed) {
        if (auto s = slot<cgm_slot_arc_ctr_close>(id))
            s(&c, &v[0], &v[1], &v[2], &v[3], &v[4], closure);
    } else if (auto s = slot<cgm_slot_arc_ctr>(id)) {
        s(&c, &v[0], &v[1], &v[2], &v[3], &v[4]);
    }
    return 0;
}

// Same pattern with three points and four VDC values, the closure last when closed is set.
int ellipse_arc(int id, bool closed)
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kPrimClass, id, PICTOPEN))
        return 1;
    cgm_point_value p[3] = {};
    cgm_vdc_value v[4] = {};
    int closure = 0;
    cgm_get_point(3, p);
    int status = cgm_get_vdc(4, v);
    if (closed)
        status = cgm_get_enumeration(1, &closure);
    if (status != 0)
        return cgm_read_failed(kPrimClass, id, status);
    if (closed && !closure_ok(closure))
        return kBadClosure;
    if (closed) {
        if (auto s = slot<cgm_slot_ellarc_close>(id))
            s(&p[0], &p[1], &p[2], &v[0], &v[1], &v[2], &v[3], closure);
    } else if (auto s = slot<cgm_slot_ellarc>(id)) {
        s(&p[0], &p[1], &p[2], &v[0], &v[1], &v[2], &v[3]);
    }
    return 0;
}

} // namespace

int cgm_arc_3pt()
{
    return arc_3pt(13, false);
}

int cgm_arc_3pt_close()
{
    return arc_3pt(14, true);
}

int cgm_arc_ctr()
{
    return arc_ctr(15, false);
}

int cgm_arc_ctr_close()
{
    return arc_ctr(16, true);
}

int cgm_ellipse()
{
    cgm_run->error_status = 0;
    if (!cgm_accept(kPrimClass, 17, PICTOPEN))
        return 1;
    cgm_point_value p[3] = {};
    if (int r = read_points(17, 3, p))
        return r;
    // An ellipse is also given by three points, so it shares the signature of the open three-point
    // arc.
    if (auto s = slot<cgm_slot_arc3>(17))
        s(&p[0], &p[1], &p[2]);
    return 0;
}

int cgm_elliparc()
{
    return ellipse_arc(18, false);
}

int cgm_elliparc_close()
{
    return ellipse_arc(19, true);
}

} // namespace cgm
