// The header of a Netpbm picture as Ghostscript and the Netpbm tools write it: the magic
// ("P5", "P6"), the width, the height and the largest sample, with "#" comments between the
// fields. The stream is left at the first sample.
#ifndef TESTS_SUPPORT_NETPBMHEADER_H
#define TESTS_SUPPORT_NETPBMHEADER_H

#include <istream>
#include <string>

struct NetpbmHeader {
    std::string magic;
    int width = 0, height = 0, maximum = 0;
};

inline NetpbmHeader readNetpbmHeader(std::istream& in)
{
    NetpbmHeader h;
    in >> h.magic;
    auto field = [&in]() {
        int v = 0;
        while (in >> std::ws && in.peek() == '#')
            in.ignore(1 << 20, '\n');
        in >> v;
        return v;
    };
    h.width = field();
    h.height = field();
    h.maximum = field();
    in.get();
    return h;
}

#endif
