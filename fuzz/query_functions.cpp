// Function files of the lookup panel's query forms come with books and from users: any bytes
// are read as a function file, and every function's name, fields and template are walked.
#include "fuzz_support.h"

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/ili.h"
#include "engine/base/stp.h"
#include "jqr/lwin/LwinFunction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    ERRrouteErrors(nullptr, nullptr);
    if (size > 65536)
        return 0;
    std::string path = fuzz::writeFile("functions.qrs", std::string((const char*)data, size));
    _Falloc* arena = FALLOCnew();
    _Strpool* functions = STRPOOLnew(0);
    _Ilist* all = ILISTnew(0, 1, nullptr, nullptr);
    _Ilist* names = ILISTnew(0, 1, nullptr, nullptr);
    int count = _LWINreadFunctions(path.c_str(), arena, functions, all, names, nullptr);
    if (count != ILISTinqPosnL(all) || count != ILISTinqPosnL(names))
        fuzz::fail("function count", std::to_string(count));
    size_t total = 0;
    ILISTstartSequence(all, 1);
    void* item = nullptr;
    while (ILISTnextSequence(all, nullptr, &item)) {
        _LwinFunction* f = static_cast<_LwinFunction*>(item);
        total += strlen(f->name) + strlen(f->query);
        for (int i = 1; i <= ILISTinqPosnL(f->fields); i++)
            total += strlen(ILISTinqNameN(f->fields, i)) +
                     strlen(static_cast<const char*>(ILISTinqDataN(f->fields, i)));
    }
    (void)total;
    _LWINdestroyFunctions(all);
    ILISTdestroy(all);
    ILISTdestroy(names);
    STRPOOLdestroy(functions);
    FALLOCdestroy(arena);
    return 0;
}
