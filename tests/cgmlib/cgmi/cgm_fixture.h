// Small binary CGM metafiles built in the tests, and a driver that records its slot calls.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cgmlib/cgmi/cgmi_err.h"
#include "cgmlib/cgmi/cgmi_loop.h"
#include "cgmlib/cgmi/cgmi_read.h"
#include "cgmlib/cgmi/cgmi_state.h"

namespace cgmtest {

// Builds binary CGM byte strings and runs the interpreter over them, collecting what it reports in
// one shared record. A Metafile chains elements made from big-endian 16-bit words and counted
// strings, and its bytes go to run(), which clears the record, installs the two hooks, interprets
// the bytes and returns the result. The record is a single static object, so a test has to read it
// before the next run().
inline std::string hex(const char* text)
{
    std::string out;
    int hi = -1;
    for (const char* p = text; *p; p++) {
        int v;
        if (*p >= '0' && *p <= '9')
            v = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            v = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            v = *p - 'A' + 10;
        else
            continue;
        // Digits pair up across skipped characters, so "1230 4560" gives the four bytes 12 30 45
        // 60. A last digit without a partner is dropped.
        if (hi < 0) {
            hi = v;
        } else {
            out += char(hi * 16 + v);
            hi = -1;
        }
    }
    return out;
}

inline std::string be16(int v)
{
    return std::string {char((v >> 8) & 0xff), char(v & 0xff)};
}

inline std::string str(const std::string& s)
{
    // The count is a single byte, so this suits short strings only. An empty s still gives one
    // byte, a zero count.
    return char(s.size()) + s;
}

// Elements in the short form (up to 30 bytes) or the long form, with their pad bytes.
class Metafile {
public:
    Metafile& el(int cls, int id, const std::string& params = "")
    {
        if (params.size() < 31) {
            // Class goes into the top four bits, id into the next seven, length into the low five:
            // el(4, 1) with 8 bytes of parameters gives 0x4028.
            bytes += be16((cls << 12) | (id << 5) | int(params.size()));
        } else {
            // A length of 31 announces a separate length word. Its top bit would promise another
            // partition, so params must stay below 32768 bytes.
            bytes += be16((cls << 12) | (id << 5) | 31);
            bytes += be16(int(params.size()));
        }
        bytes += params;
        // The pad byte keeps the next header on an even offset and is not counted in the length.
        if (params.size() % 2)
            bytes += '\0';
        return *this;
    }
    // Long form in the given partitions.
    Metafile& parts(int cls, int id, const std::vector<std::string>& partitions)
    {
        bytes += be16((cls << 12) | (id << 5) | 31);
        for (size_t i = 0; i < partitions.size(); i++) {
            // The top bit of the length word says that another partition follows, so the last one
            // leaves it clear.
            int more = i + 1 < partitions.size() ? 0x8000 : 0;
            bytes += be16(more | int(partitions[i].size()));
            bytes += partitions[i];
            if (partitions[i].size() % 2)
                bytes += '\0';
        }
        return *this;
    }
    Metafile& begin(const std::string& name = "t") { return el(0, 1, str(name)); }
    Metafile& picture(const std::string& id = "p") { return el(0, 3, str(id)); }
    Metafile& body() { return el(0, 4); }
    Metafile& end_picture() { return el(0, 5); }
    Metafile& end() { return el(0, 2); }
    Metafile& raw(const std::string& b)
    {
        bytes += b;
        return *this;
    }
    std::string bytes;
};

// A metafile of the given VDC extent inked to its edges: one black rectangle over it all.
inline std::string inkedMetafile(int width, int height)
{
    return Metafile()
        .begin()
        .picture()
        .el(2, 6, be16(0) + be16(0) + be16(width) + be16(height))
        .body()
        .el(5, 22, be16(1))
        .el(5, 23, "\1")
        .el(4, 11, be16(0) + be16(0) + be16(width) + be16(height))
        .end_picture()
        .end()
        .bytes;
}

struct Call {
    int cls, id;
    std::string args;
};

// Everything a run reported: slot calls, error hook calls and element statuses.
struct Record {
    std::vector<std::string> slots;
    std::vector<std::vector<int>> error_calls; // {code, class, id}
    std::vector<std::string> messages;
    std::vector<Call> elements;
    std::vector<int> statuses;
};

inline Record& rec()
{
    static Record r;
    return r;
}

inline int record_error(int code, ...)
{
    va_list ap;
    va_start(ap, code);
    // Code -4 brings a string, the other codes two ints. Reading an argument as the wrong type is
    // undefined, so the code has to be looked at first.
    if (code == -4) {
        rec().messages.push_back(va_arg(ap, const char*));
    } else {
        int c = va_arg(ap, int), i = va_arg(ap, int);
        rec().error_calls.push_back({code, c, i});
    }
    va_end(ap);
    return 0;
}

inline void record_element(int cls, int id, int status)
{
    // Both lists grow together, so one index finds an element and its status.
    rec().elements.push_back({cls, id, ""});
    rec().statuses.push_back(status);
}

inline std::string fmt(const char* f, ...)
{
    char buf[256];
    va_list ap;
    va_start(ap, f);
    // Longer output is cut to 255 characters.
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

inline double vdc(const cgm::cgm_vdc_value* v)
{
    double d;
    cgm::get_vdc(v, &d);
    return d;
}

// Runs the interpreter over bytes with the given table; returns its result.
inline int run(const std::string& bytes, const cgm::cgm_driver_table& table)
{
    rec() = Record();
    cgm::cgm_install_err_func(record_error);
    cgm::cgm_set_element_hook(record_element);
    FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    // fmemopen may refuse a buffer of size 0, so an empty metafile is read from /dev/null.
    if (bytes.empty())
        f = std::fopen("/dev/null", "rb");
    int r = cgm::cgm_interpreter(f, table);
    std::fclose(f);
    cgm::cgm_set_element_hook(nullptr);
    return r;
}

template <class F>
cgm::cgm_slot slot(F f)
{
    // The cast checks no signature: f must take exactly the arguments the interpreter passes for
    // that element.
    return reinterpret_cast<cgm::cgm_slot>(f);
}

inline bool has_error(int code, int cls, int id)
{
    for (const auto& e : rec().error_calls)
        if (e[0] == code && e[1] == cls && e[2] == id)
            return true;
    return false;
}

} // namespace cgmtest
