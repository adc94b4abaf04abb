// The navigation library's structure files (".index", ".howto"): the kept lines read from a
// file and selected in memory must agree, each kept line ends with a newline (but the one a
// zero byte cuts) and none is empty, a comment or an indented line.
#include "fuzz_support.h"

#include "vordix/models/StructsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 65536)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string path = fuzz::writeFile("lib.howto", bytes);
    JmStr read;
    if (!StructsFile::read(path.c_str(), read))
        fuzz::fail("structure file", "a written file could not be read");
    JmStr selected = StructsFile::selectLines(bytes.data(), bytes.size());
    std::string text(static_cast<const char*>(read));
    if (text != static_cast<const char*>(selected))
        fuzz::fail("structure file", "file and memory selections differ");
    // A zero byte ends the text, so the line it falls in loses its end.
    bool cut = bytes.find('\0') != std::string::npos;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos && cut)
            break;
        if (end == std::string::npos)
            fuzz::fail("structure file", "a kept line without its newline");
        char first = text[at];
        if (end == at || first == '#' || first == ' ' || first == '\t')
            fuzz::fail("structure file", "a line that should be left out was kept");
        at = end + 1;
    }
    return 0;
}
