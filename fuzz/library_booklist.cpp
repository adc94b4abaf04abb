// A collection's book list comes with the collection, from whoever made it: any bytes are read
// as a book list, and every book taken from it has a name, a name to show and a folder.
#include "fuzz_support.h"

#include "engine/base/err.h"
#include "jqr/bwin/BwinList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    ERRrouteErrors(nullptr, nullptr);
    if (size > 64 * 1024)
        return 0;
    std::string path = fuzz::writeFile("booklist.txt", fuzz::text(data, size));
    std::vector<BwinBooklistEntry> books;
    bool sorted = true;
    _BWINreadBooklist(path.c_str(), "/collection", &books, &sorted);
    for (const BwinBooklistEntry& book : books) {
        if (book.name.empty() || book.display.empty() || book.holder.empty())
            fuzz::fail("book list entry with an empty field", book.name);
        _BWINsafeName(book.name);
    }
    return 0;
}
