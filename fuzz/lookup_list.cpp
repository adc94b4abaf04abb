// Query-list files as the lookup window opens them: any bytes give entries of at most
// LWIN_ENTRY_MAX characters, and for text with plain line ends they are exactly the lines, in
// order, a longer one cut into pieces of that many characters (it never takes the next line
// with it, and one ending at a piece's end brings no empty entry).
#include "fuzz_support.h"

#include "engine/base/ili.h"
#include "jqr/lwin/LwinEntry.h"

namespace {

std::vector<std::string> piecesOfLines(const std::string& text)
{
    std::vector<std::string> pieces;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        size_t length = end - at;
        if (length == 0)
            pieces.push_back("");
        for (size_t piece = 0; piece < length; piece += LWIN_ENTRY_MAX)
            pieces.push_back(
                text.substr(at + piece, std::min<size_t>(LWIN_ENTRY_MAX, length - piece)));
        at = end + 1;
    }
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string path = fuzz::writeFile("queries", text);
    FILE* in = fopen(path.c_str(), "rb");
    _Ilist* entries = ILISTnew(0, 1, nullptr, nullptr);
    if (!in || !entries)
        abort();
    LWINreadEntries(in, entries);
    fclose(in);
    std::vector<std::string> read;
    for (int i = 1; i <= ILISTinqPosnL(entries); i++) {
        read.push_back(ILISTinqNameN(entries, i));
        if (read.back().size() > LWIN_ENTRY_MAX)
            fuzz::fail("query list", "an entry longer than an entry may be");
        char name[LWIN_NAME_MAX + 1];
        _Ilist* fields = ILISTnew(0, 1, nullptr, nullptr);
        LWINparseEntry(read.back().c_str(), name, sizeof name, fields);
        ILISTdestroy(fields);
    }
    ILISTdestroy(entries);
    bool plain = text.find_first_of(std::string("\r\x1a\0", 3)) == std::string::npos;
    if (plain && read != piecesOfLines(text))
        fuzz::fail("query list", "the entries are not the lines cut into pieces that fit");
    return 0;
}
