// Reading a format 3 directory into a movie with its tracks and frame directories.

#include "movie/mv_formats.h"

#include "movie/mv_bytes.h"
#include "movie/mv_dispatch.h"
#include "movie/mv_kwb3.h"
#include "movie/mv_ownedparams.h"
#include "movie/mv_params.h"

#include <cstdio>
#include <cstring>

namespace {

// Walks the directory strictly front to back, because each step reads from where the last one left
// the stream. The movie's records come first, then the track headers, then the frame entries.
// Counts and lengths are held against the bytes left in the stream before they are used. Records
// become parameters through a conversion table, defaults fill what is absent, and the lists then
// create the movie and its tracks. Once the movie exists, a failure discards it.
struct Kwb3Reader {
    MVstorage storage;
    int length;
};

// Bytes left behind the stream's position.
int Remaining(const Kwb3Reader& r)
{
    int pos = 0;
    // A failed seek counts as nothing left, so the size checks refuse whatever comes next.
    return __mvS_Seek(r.storage, 0, SEEK_CUR, &pos) == 0 ? r.length - pos : 0;
}

int ReadWords(const Kwb3Reader& r, unsigned char* buf, int bytes)
{
    return __mvS_Read(r.storage, buf, bytes);
}

// One record into the list by the table; a key the table lacks becomes a user parameter.
int ReadRecord(const Kwb3Reader& r, const Kwb3Table& table, DMparams* list)
{
    unsigned char head[KWB3_RECORD_HEAD];
    if (ReadWords(r, head, KWB3_RECORD_HEAD) != 0)
        return -1;
    // A key that fills all 16 bytes has no zero of its own; this one stops strcmp at the end of
    // the buffer.
    head[KWB3_KEY - 1] = 0;
    char key[KWB3_KEY];
    memcpy(key, head, KWB3_KEY);
    uint32_t length = GetBE(head + KWB3_KEY, 4);
    // Value lengths come from the file: no more than the file still holds.
    if (length > static_cast<uint32_t>(Remaining(r)))
        return __mvFail(MV_ERR_NOT_MOVIE);
    std::string value(length, '\0');
    if (length > 0 && __mvS_Read(r.storage, &value[0], static_cast<int>(length)) != 0)
        return -1;
    bool known = false;
    // The search goes on after a match, since one key may have several rows, each setting its own
    // parameter.
    for (int i = 0; i < table.count; i++) {
        const Kwb3Conversion& row = table.rows[i];
        if (strcmp(row.key, key) != 0)
            continue;
        known = true;
        // Conversions change the text in place, so each row starts from the stored value.
        std::string converted = value;
        // A value that the conversion drops still counts as known, so it does not turn into a user
        // parameter.
        if (row.read(&converted) && AddParam(list, row.param, converted, row.type) != 0)
            return -1;
    }
    if (known)
        return 0;
    if (__mvUP_Add(key) != 0)
        return -1;
    // The stored value includes its closing zero. Going through c_str() cuts there, so the four
    // bytes of "abc" and its zero become three characters.
    return AddParam(list, key, std::string(value.c_str()), DM_TYPE_STRING);
}

int ReadParams(const Kwb3Reader& r, uint32_t count, const Kwb3Table& table, OwnedParams* out)
{
    // A record takes at least 20 bytes, so 100 remaining bytes can hold no more than 5. A larger
    // count is refused before the loop starts.
    if (count > static_cast<uint32_t>(Remaining(r) / KWB3_RECORD_HEAD))
        return __mvFail(MV_ERR_NOT_MOVIE);
    *out = NewOwnedParams();
    if (!*out)
        return -1;
    for (uint32_t i = 0; i < count; i++)
        if (ReadRecord(r, table, out->get()) != 0)
            return -1;
    return 0;
}

int ReadTrackParams(const Kwb3Reader& r, const Kwb3Table& table, OwnedParams* out)
{
    unsigned char h[KWB3_TRACK_HEADER];
    if (ReadWords(r, h, KWB3_TRACK_HEADER) != 0)
        return -1;
    return ReadParams(r, GetBE(h + 4, 4), table, out);
}

// Runs after the records are read, so a value from the file wins over the default.
void SetIfAbsent(DMparams* list, const char* name, int type, const char* text)
{
    if (!dmParamsIsPresent(list, name))
        AddParam(list, name, text, type);
}

void DefaultMovieParams(DMparams* list)
{
    SetIfAbsent(list, "LOOP_MODE", DM_TYPE_ENUM, "0");
    SetIfAbsent(list, "LOOP_LIMIT", DM_TYPE_INT, "0");
    SetIfAbsent(list, "OPTIMIZED", DM_TYPE_INT, "0");
}

void DefaultAudioParams(DMparams* list)
{
    SetIfAbsent(list, "DM_AUDIO_FORMAT", DM_TYPE_ENUM, "401");
    SetIfAbsent(list, "DM_AUDIO_COMPRESSION", DM_TYPE_STRING, "Uncompressed Audio");
}

void DefaultImageParams(DMparams* list)
{
    SetIfAbsent(list, "DM_IMAGE_INTERLACING", DM_TYPE_ENUM, "0");
    SetIfAbsent(list, "DM_IMAGE_PACKING", DM_TYPE_ENUM, "1001");
    SetIfAbsent(list, "DM_IMAGE_ORIENTATION", DM_TYPE_ENUM, "1101");
}

// The medium, table and defaults are fixed beforehand. AddTrack fills in id and dirCount, which
// ReadDirectory needs in a later pass.
struct TrackPlan {
    int medium;
    const Kwb3Table* table;
    void (*defaults)(DMparams*);
    MVid id;
    int dirCount;
};

int AddTrack(const Kwb3Reader& r, MVmovie movie, TrackPlan* plan)
{
    OwnedParams list;
    if (ReadTrackParams(r, *plan->table, &list) != 0)
        return -1;
    // Defaults go in before the track is created, because creation checks that the required
    // parameters are there.
    plan->defaults(list.get());
    if (__mvMV_AddTrack(movie, plan->medium, list.get(), nullptr, &plan->id) != 0)
        return -1;
    plan->dirCount = dmParamsGetInt(list.get(), "DIR_COUNT");
    return 0;
}

// Every entry is read, so that the next directory starts where it should; the first one
// the track refuses ends what the track takes.
int ReadDirectory(const Kwb3Reader& r, const TrackPlan& plan)
{
    // An entry takes at least 16 bytes, so 160 remaining bytes allow at most 10 entries.
    if (plan.dirCount < 0 || plan.dirCount > Remaining(r) / KWB3_ENTRY)
        return __mvFail(MV_ERR_NOT_MOVIE);
    bool taking = true;
    for (int i = 0; i < plan.dirCount; i++) {
        unsigned char e[KWB3_ENTRY];
        OwnedParams frame;
        if (ReadWords(r, e, KWB3_ENTRY) != 0 ||
            ReadParams(r, GetBE(e + 8, 4), *plan.table, &frame) != 0)
            return -1;
        uint32_t offset = GetBE(e, 4), size = GetBE(e + 4, 4);
        if (!taking)
            continue;
        // Offsets and sizes are unsigned in the file but int in the track, so larger values end
        // the taking as a refusal does.
        if (offset > INT32_MAX || size > INT32_MAX ||
            __mvT_InitDirEntry(plan.id, static_cast<int>(offset), static_cast<int>(size),
                               frame.get()) != 0) {
            taking = false;
            continue;
        }
        // For an entry with bytes, the list now belongs to the track's directory. Otherwise it is
        // still owned here and freed at the end of this round.
        if (size > 0)
            frame.release();
    }
    return 0;
}

// 0 or 1 tracks of a medium: the writer never stores more.
int TrackCount(const DMparams* list, const char* name, int* count)
{
    *count = dmParamsGetInt(list, name);
    return *count == 0 || *count == 1 ? 0 : __mvFail(MV_ERR_NOT_MOVIE);
}

int ReadTracks(const Kwb3Reader& r, MVmovie movie, int audioCount, int imageCount)
{
    TrackPlan plans[2] = {{DM_AUDIO, &AudioTrackConversions, DefaultAudioParams, 0, 0},
                          {DM_IMAGE, &ImageTrackConversions, DefaultImageParams, 0, 0}};
    int counts[2] = {audioCount, imageCount};
    // Two passes are needed, since both track headers come before the first directory. Audio
    // precedes image in each.
    for (int i = 0; i < 2; i++)
        if (counts[i] && AddTrack(r, movie, &plans[i]) != 0)
            return -1;
    for (int i = 0; i < 2; i++)
        if (counts[i] && ReadDirectory(r, plans[i]) != 0)
            return -1;
    return 0;
}

} // namespace

int __mvReadKwb3(MVstorage storage, MVmovie* out)
{
    Kwb3Reader r {storage, 0};
    unsigned char h[KWB3_MOVIE_HEADER];
    OwnedParams list;
    // The stream's length has to be known before ReadParams, which checks the record count against
    // it.
    if (__mvS_Seek(storage, 0, SEEK_END, &r.length) != 0 || __mvS_Seek(storage, 0, SEEK_SET) != 0 ||
        ReadWords(r, h, KWB3_MOVIE_HEADER) != 0 ||
        ReadParams(r, GetBE(h + 16, 4), MovieConversions, &list) != 0)
        return -1;
    // Set after the records are read, so it replaces whatever format the file's own records gave.
    if (dmParamsSetEnum(list.get(), "FILE_FORMAT", MV_FORMAT_KWB3) != DM_SUCCESS)
        return __mvFail(MV_ERR_NO_MEM);
    DefaultMovieParams(list.get());
    int audioCount, imageCount;
    MVmovie movie;
    if (TrackCount(list.get(), "MV_NUM_ATRACKS", &audioCount) != 0 ||
        TrackCount(list.get(), "MV_NUM_ITRACKS", &imageCount) != 0 ||
        __mvMV_Create(storage, list.get(), nullptr, &movie) != 0)
        return -1;
    int end = 0;
    if (ReadTracks(r, movie, audioCount, imageCount) != 0 ||
        __mvS_Seek(storage, 0, SEEK_CUR, &end) != 0) {
        // Earlier failures only had the parameter list to drop, which frees itself; from here on
        // the movie has to be taken down as well.
        __mvMV_Discard(movie);
        return -1;
    }
    // The directory starts at offset 0, so the position behind its last entry is also its size.
    __mvMV_SetDirSize(movie, end);
    __mvMV_InitDone(movie);
    *out = movie;
    return 0;
}
