// The SGML tokenizer on a document with its own DTD: the first byte turns tokenizer options 1
// to 8 on or off, the first part is the document, the second the one file every external
// entity resolves to. Tokens are read to the end, as the checker and the book compiler do.
#include "fuzz_support.h"

#include "engine/base/err.h"
#include "engine/sgml/tok.h"

namespace {

void dropMessage(void*, const char*, const char*, int)
{
}

struct Files {
    std::string document, entity;
};

// Every external entity but the document itself reads the second part; the document entity
// goes through the resolver too, and must find its own file.
int resolveEntity(void* data, const char* systemId, const char*, char* path, int size)
{
    const Files* files = static_cast<const Files*>(data);
    if (systemId && files->document == systemId)
        return 0;
    return snprintf(path, size, "%s", files->entity.c_str()) < size;
}

} // namespace

// No message catalogue: reports go by number, as a catalogue read per report would take most of
// the run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ERRrouteErrors(nullptr, nullptr);
    ERRsetMessageCallback(nullptr, dropMessage, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size < 1 || size > 32768)
        return 0;
    std::vector<std::string> parts = fuzz::split(data + 1, size - 1, 2);
    Files files {fuzz::writeFile("doc.sgml", parts[0]), fuzz::writeFile("entity.sgml", parts[1])};

    // Small limits, and buffers of exactly those sizes, so that a write past one shows.
    enum { nameMax = 64, textMax = 256, attrMax = 512, piMax = 40 };
    _Tok* tok = TOKnew(nameMax, textMax, attrMax, piMax);
    if (!tok)
        return 0;
    for (int option = 1; option <= 8; option++)
        if (data[0] & (1u << (option - 1)))
            TOKsetOption(tok, option, !TOKinqOption(tok, option));
    // References replaced in literals (the book loader's reading) when both end bits are set.
    TOKsetOption(tok, 9, (data[0] & 0x81) == 0x81);
    TOKsetEntityResolver(tok, resolveEntity, &files);
    if (TOKopenDocument(tok, files.document.c_str())) {
        std::vector<char> keyword(nameMax), text(textMax), attrs(attrMax);
        int offset = 0;
        for (int i = 0; i < 100000; i++)
            if (TOKnext(tok, keyword.data(), text.data(), attrs.data(), &offset) == TOKEN_EOD)
                break;
    }
    TOKdestroy(tok);
    return 0;
}
