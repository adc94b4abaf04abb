// Codeset conversions of document and index text: multibyte text to wide codes and back
// between any two codesets, one character at a time, and Shift-JIS folding. The first two
// bytes choose the codesets and the folding flags; the rest is the text.
#include "fuzz_support.h"

#include "engine/base/strmb.h"
#include "engine/base/strsjis.h"

namespace {

const int codesets[] = {STR_CS_LATIN1, 2, STR_CS_SJIS, STR_CS_JIS, STR_CS_EUC, STR_CS_UNICODE};
const int numCodesets = sizeof codesets / sizeof codesets[0];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size < 2 || size > 4096)
        return 0;
    int from = codesets[data[0] % numCodesets];
    int to = codesets[(data[0] / numCodesets) % numCodesets];
    int flags = data[1] | ((data[0] & 0xc0) << 2);
    std::string text = fuzz::text(data + 2, size - 2);
    size_t len = text.size();

    std::vector<STRwchar> wide(len + 1);
    STRmbs2wcs(text.c_str(), from, wide.data());
    std::vector<char> narrow(2 * len + 2);
    STRwcs2mbs(wide.data(), narrow.data(), to);
    std::vector<char> converted(2 * len + 2);
    STRmbs2mbs(text.c_str(), from, converted.data(), to);
    STRmbs2os(text.c_str(), from, converted.data());
    STRwcs2os(wide.data(), narrow.data());

    const char* at = text.c_str();
    char one[3];
    while (*at) {
        const char* next = at;
        STRwchar w = STRmb2wc(at, from, &next);
        STRwc2mb(w, one, to);
        STRisLeadByte(from, static_cast<unsigned char>(*at));
        if (next <= at)
            break;
        at = next;
    }

    std::vector<char> folded(text.begin(), text.end());
    folded.push_back('\0');
    STRtranslateSJIS(folded.data(), folded.data(), flags & ~STR_SJIS_REPORT);
    std::vector<char> again(text.begin(), text.end());
    again.push_back('\0');
    STRfold(again.data(), from);
    return 0;
}
