// The tokenizer's inference of omitted tags against the reference parser: the input draws a
// small DTD and an instance of it (sgml_omit_diff.h); a verdict or, on a valid instance, a
// tree that differs from onsgmls' is a finding.
#include "fuzz_support.h"
#include "sgml_omit_diff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 4096)
        return 0;
    std::string document;
    std::string differs = omitdiff::compare(data, size, fuzz::dir() + "/omit.sgml", &document);
    if (!differs.empty())
        fuzz::fail("differs from onsgmls", differs + "\n" + document);
    return 0;
}
