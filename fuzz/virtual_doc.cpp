// Virtual-document files: a book "v" whose ".vdd" file lists other books (SUBDOC elements),
// among them the virtual book "w" and the compiled book "s", opened and walked as one book.
// Input: v.vdd, w.vdd and book s (three big-endian 32-bit lengths, then its element
// directory, tag file, toc directory and data file), cut at separator lines.
#include "fuzz_support.h"

#include "book_walk.h"
#include "engine/book/et.h"

namespace {

const EtElement kMapped = 512;

void mapAll(_Et* vbook)
{
    int count = ETgetVdSize(vbook);
    if (count <= 0)
        return;
    std::vector<_Et*> subs((size_t)count);
    std::vector<const char*> bases((size_t)count), names((size_t)count);
    ETgetSubdocs(vbook, subs.data(), bases.data(), names.data());
    EtElement last = ETgetLast(vbook, 1);
    for (EtElement v = 0; v <= last + 1 && v < kMapped; v++) {
        _Et* sub = nullptr;
        EtElement e = 0, back = 0;
        if (ETmapToReal(vbook, v, &sub, &e) && ETmapToVirtual(sub, e, vbook, &back) && back != v)
            fuzz::fail("virtual book", "an element does not map back to itself");
    }
    for (int i = 0; i < count; i++)
        if (names[i]) {
            EtElement v = 0;
            ETmapToVirtualGivenName(vbook, &v, names[i], 2);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    fuzz::quietEngine();
    std::vector<std::string> parts = fuzz::split(data, size, 3);
    fuzz::clearDir();
    fuzz::writeFile("books/v/v.vdd", parts[0]);
    fuzz::writeFile("books/w/w.vdd", parts[1]);
    fuzz::writeFile("books/s/jqr/.keep", "");
    fuzz::putBook(fuzz::dir() + "/books/s/jqr/", "s",
                  reinterpret_cast<const uint8_t*>(parts[2].data()), parts[2].size());
    if (_Et* vbook = ETnew(fuzz::dir().c_str(), "v")) {
        fuzz::walkBook(vbook);
        mapAll(vbook);
        ETdestroy(vbook);
    }
    return 0;
}
