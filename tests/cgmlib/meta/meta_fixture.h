// Element bytes of small metafiles for the model's tests (binary encoding, default
// precisions: 16-bit integers, indexes and VDC, 8-bit colours and colour indexes).
#pragma once

#include <string>
#include <vector>

#include "cgmlib/cgmi/cgm_fixture.h"
#include "cgmlib/zv/zv_fixture.h"

namespace metatest {

using cgmtest::be16;
using cgmtest::Metafile;
using cgmtest::str;

inline std::string pt(int x, int y)
{
    return be16(x) + be16(y);
}

inline std::string points(const std::vector<int>& xy)
{
    std::string s;
    for (int v : xy)
        s += be16(v);
    return s;
}

inline std::string bytes(const std::vector<int>& v)
{
    std::string s;
    for (int b : v)
        s += char(b);
    return s;
}

// A metafile of the given pictures, each of the given body elements.
inline std::string metafile(const std::vector<std::string>& bodies,
                            const std::string& descriptor = "",
                            const std::string& picture_descriptor = "")
{
    Metafile m;
    m.begin("model").el(1, 1, be16(1)).raw(descriptor);
    int n = 1;
    for (const std::string& body : bodies) {
        m.picture("pict" + std::to_string(n++)).raw(picture_descriptor).body().raw(body);
        m.end_picture();
    }
    m.end();
    return m.bytes;
}

inline std::string polyline(const std::vector<int>& xy)
{
    return Metafile().el(4, 1, points(xy)).bytes;
}

inline std::string text(int x, int y, const std::string& s, int final = 1)
{
    return Metafile().el(4, 4, pt(x, y) + be16(final) + str(s)).bytes;
}

inline std::string append_text(const std::string& s, int final = 1)
{
    return Metafile().el(4, 6, be16(final) + str(s)).bytes;
}

// COLOUR TABLE from `start` with RGB triples at 8 bits.
inline std::string colour_table(int start, const std::vector<int>& rgb)
{
    return Metafile().el(5, 34, char(start) + bytes(rgb)).bytes;
}

inline int count_of(cgm::cl_list* list)
{
    int n = 0;
    for (cgm::cl_item* it = list ? list->first : nullptr; it; it = it->next)
        n++;
    return n;
}

inline cgm::cgm_obj* nth_obj(cgm::cgm_pict* pict, int n)
{
    int i = 0;
    for (cgm::cl_item* it = pict->objects->first; it; it = it->next, i++)
        if (i == n)
            return static_cast<cgm::cgm_obj*>(it->data);
    return nullptr;
}

// Loads the bytes; the model keeps its file.
struct Loaded {
    explicit Loaded(const std::string& bytes) : model(bytes) { ok = cgm::meta_load(model.meta); }
    cgm::cgm_pict* pict(int n) { return cgm::get_pict(model.meta, n); }
    zvtest::Model model;
    int ok = 0;
};

} // namespace metatest
