// The book loader: a book's SGML source read through the tokenizer with a control file
// (converters, index trees, counter resets) and a DTD beside the document. Equations are
// converted to TeX and handed to /bin/true, so no typesetting runs; an input whose control
// file names an outside program for an element is skipped, since the loader would run it.
// Input: the document, the control file and the DTD "b.dtd", cut at separator lines.
#include "fuzz_support.h"

#include "engine/base/stp.h"
#include "engine/base/str.h"
#include "engine/base/utlattr.h"
#include "engine/book/sgm.h"
#include "engine/book/sgm_eqn.h"
#include "engine/book/sgmpriv.h"

namespace {

// Every callback reads what it is handed, as a compiler would store it.
size_t seen;

int child(void*, unsigned, unsigned, unsigned, const char* name, int, int)
{
    seen += name ? strlen(name) : 0;
    return 1;
}

int text(void*, unsigned, unsigned, unsigned, const char* bytes, int length, const char* kind, int)
{
    for (int i = 0; i < length; i++)
        seen += (unsigned char)bytes[i];
    seen += kind ? strlen(kind) : 0;
    return 1;
}

int attrs(void*, unsigned, const char* list, _Sgml*)
{
    seen += list ? strlen(list) : 0;
    return 1;
}

// True when a control of the file names a program, read as the loader reads it.
bool namesProgram(_Sgml* sgml)
{
    if (!sgml->controls)
        return false;
    char* tag;
    void* control;
    STRPOOLstartSeq(sgml->controls);
    while (STRPOOLnextSeq(sgml->controls, &tag, &control)) {
        char program[256] = "";
        if (control &&
            UTILgetAttr((const char*)control, "program", program, sizeof program, strXtab_upper) &&
            program[0])
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 32768)
        return 0;
    fuzz::quietEngine();
    SGMLsetEqnProgram("/bin/true");
    std::vector<std::string> parts = fuzz::split(data, size, 3);
    fuzz::writeFile("books/b/b.sgm", parts[0]);
    std::string control = fuzz::writeFile("control", parts[1]);
    fuzz::writeFile("books/b/b.dtd", parts[2]);
    const char* dir = fuzz::dir().c_str();
    _Sgml* sgml = SGMLnew(dir, dir, "b", nullptr, 1, nullptr, nullptr, child, text, attrs);
    if (!sgml)
        return 0;
    SGMLsetSourceDir(sgml, (fuzz::dir() + "/books/b").c_str());
    SGMLloadControlFile(sgml, control.c_str());
    if (!namesProgram(sgml)) {
        SGMLparse(sgml);
        const char* systemId = nullptr;
        SGMLmissingEntity(sgml, &systemId);
        SGMLgetDtd(sgml);
        SGMLlineNum(sgml);
    }
    SGMLdestroy(sgml);
    return 0;
}
