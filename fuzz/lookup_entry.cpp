// The shared lookup buffer is a root-window property that any X client may write, and query
// lists are files anyone may hand over: any bytes are offered as one entry, and an entry that
// is taken must split into fields that write back to an entry reading the same.
#include "fuzz_support.h"

#include "engine/base/ili.h"
#include "jqr/lwin/LwinEntry.h"

namespace {

std::vector<std::string> fieldsOf(const char* entry, std::string* name)
{
    std::vector<std::string> out;
    _Ilist* fields = ILISTnew(0, 1, nullptr, nullptr);
    char buffer[LWIN_NAME_MAX + 1];
    if (fields && LWINparseEntry(entry, buffer, sizeof buffer, fields)) {
        *name = buffer;
        for (int i = 1; i <= ILISTinqPosnL(fields); i++)
            out.push_back(ILISTinqNameN(fields, i));
    }
    ILISTdestroy(fields);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 70000)
        return 0;
    char entry[LWIN_ENTRY_MAX + 1];
    if (!LWINacceptEntry(data, (long)size, entry, sizeof entry))
        return 0;
    std::string name;
    std::vector<std::string> fields = fieldsOf(entry, &name);
    if (fields.empty())
        fuzz::fail("an accepted entry has no fields", entry);
    std::vector<const char*> texts;
    for (const std::string& f : fields)
        texts.push_back(f.c_str());
    char written[LWIN_ENTRY_MAX + 1];
    if (LWINformatEntry(written, sizeof written, name.c_str(), texts.data(), (int)texts.size()) < 0)
        fuzz::fail("an accepted entry cannot be written", entry);
    // Escapes may make the written entry longer than the limit; a cut one is not compared.
    size_t needed = name.size() + 1 + fields.size();
    for (const std::string& f : fields)
        for (char c : f)
            needed += c == ',' || c == '\\' ? 2 : 1;
    std::string again;
    if (needed <= LWIN_ENTRY_MAX && (fieldsOf(written, &again) != fields || again != name))
        fuzz::fail("fields change on writing", entry);
    return 0;
}
