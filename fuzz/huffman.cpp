// Huffman decoding of book text: any bytes decoded into a growing buffer, and a text encoded
// and decoded again must come back the same.
#include "fuzz_support.h"

#include "engine/base/os.h"
#include "engine/base/utlhuff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quiet();
    if (size > 8192)
        return 0;
    int capacity = 1;
    char* buffer = static_cast<char*>(OSmalloc(capacity));
    UTILhuffmanDecode(reinterpret_cast<const char*>(data), static_cast<int>(size), &buffer,
                      &capacity);

    std::string text = fuzz::text(data, size);
    std::vector<char> coded(text.size() * 8 + 16);
    int codedLength = UTILhuffmanEncode(text.c_str(), coded.data(), static_cast<int>(coded.size()));
    if (codedLength > 0 && buffer) {
        int written = UTILhuffmanDecode(coded.data(), codedLength, &buffer, &capacity);
        if (written != static_cast<int>(text.size()) + 1 || text != buffer)
            fuzz::fail("Huffman round trip changed the text", text);
    }
    if (buffer)
        OSfree(buffer);
    return 0;
}
