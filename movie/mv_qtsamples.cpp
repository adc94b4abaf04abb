// Sample arithmetic over a QuickTime track's tables: which chunk holds which samples, where
// a sample lies and whether it is a key frame.

#include "movie/mv_qtread.h"

#include "movie/mv_core.h"

#include <algorithm>

namespace {

// Chunk numbers must start at 1 or later and grow from entry to entry.
bool chunkNumbersGrow(const QTTrack* track)
{
    uint32_t last = 0;
    for (const QTSampleToChunk& e : track->sampleToChunk) {
        if (e.firstChunk <= last)
            return false;
        last = e.firstChunk;
    }
    return true;
}

} // namespace

int NextChunk(QTReader* r, const QTTrack* track, QTChunk* chunk)
{
    const std::vector<QTSampleToChunk>& table = track->sampleToChunk;
    if (table.empty())
        return 0;
    if (chunk->number == 0) {
        if (!chunkNumbersGrow(track)) {
            QTERROR(r, MV_ERR_NOT_MOVIE, "");
            return -1;
        }
        *chunk = QTChunk {table[0].firstChunk, 0, 0, 0};
    } else {
        chunk->firstSample += chunk->sampleCount;
        chunk->number++;
    }
    if (chunk->number == 0 || chunk->number > track->chunkOffsets.size())
        return 0;
    while (chunk->entry + 1 < table.size() && chunk->number >= table[chunk->entry + 1].firstChunk)
        chunk->entry++;
    chunk->sampleCount = table[chunk->entry].samplesPerChunk;
    return 1;
}

int64_t SampleSize(const QTTrack* track, int64_t s)
{
    return track->commonSampleSize != 0 ? track->commonSampleSize
                                        : track->sampleSizes[static_cast<size_t>(s)];
}

int IsKeyFrame(const QTTrack* track, int64_t s)
{
    return std::binary_search(track->syncSamples.begin(), track->syncSamples.end(),
                              static_cast<uint32_t>(s + 1));
}
