// The shared history buffer is a root-window property that any X client may write: any bytes
// are read as records, and every record taken must write back to a record that reads the same.
#include "fuzz_support.h"

#include "engine/base/err.h"
#include "jqr/hwin/HwinRecord.h"

namespace {

void check(const HwinRecord& record, void*)
{
    std::string text = HWINformatRecord(record);
    HwinRecord again;
    bool seen = false;
    auto take = [](const HwinRecord& r, void* out) { *static_cast<HwinRecord*>(out) = r; };
    seen =
        HWINparseRecords((const unsigned char*)text.c_str(), (long)text.size(), take, &again) == 1;
    if (!seen || again.eid != record.eid || again.stamp != record.stamp ||
        again.genre != record.genre)
        fuzz::fail("history record does not read back", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    ERRrouteErrors(nullptr, nullptr);
    if (size > 70000)
        return 0;
    HWINparseRecords(data, (long)size, check, nullptr);
    return 0;
}
