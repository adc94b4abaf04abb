// Data records written into the store piece by piece: a frequent word's record may be larger
// than the build's memory limit, so it passes through one small buffer.
#include "engine/index/ibs.h"
#include "engine/index/ind_build.h"

namespace {
// Room for the largest step of the writer: a group count and a posting of the widest group.
const long RECORD_STEP_MAX = 4 + 6;

void writeOut(IndexRecordOut* out)
{
    int length = (int)(out->writer.out - out->buffer);
    out->ok = out->ok && out->at + length <= out->end &&
              IBASEwriteRecData(out->store, out->at, out->buffer, length) == 0;
    out->at += length;
    out->writer.out = out->buffer;
}
} // namespace

bool _INDEXrecordOpen(IndexRecordOut* out, _Ibase* store, const char* key, int keyLength,
                      const IndexGroupCounts* counts)
{
    long length = _INDEXrecordLength(counts);
    out->store = store;
    out->at = IBASEreserveRec(store, key, keyLength, length);
    out->end = out->at + length;
    out->ok = out->at >= 0;
    _INDEXrecordStart(&out->writer, counts, out->buffer);
    return out->ok;
}

void _INDEXrecordAdd(IndexRecordOut* out, uint32_t element, uint32_t offset)
{
    if (out->writer.out + RECORD_STEP_MAX > out->buffer + INDEX_RECORD_BUFFER)
        writeOut(out);
    _INDEXrecordPut(&out->writer, element, offset);
}

bool _INDEXrecordClose(IndexRecordOut* out)
{
    writeOut(out);
    return out->ok && out->at == out->end;
}
