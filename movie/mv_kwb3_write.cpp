// Writing a movie's format 3 directory to the start of its file: measured first in a
// counting stream, then room made for it, then written.

#include "movie/mv_formats.h"

#include "movie/mv_bytes.h"
#include "movie/mv_dispatch.h"
#include "movie/mv_kwb3.h"
#include "movie/mv_ownedparams.h"
#include "movie/mv_params.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Turns the parameters of a movie, its tracks and their frames into key and value records and
// stores them as one directory. RecordsToWrite selects and converts list elements through a table,
// WriteRecord lays out each pair, and WriteMovieDirectory fixes the order: movie header, audio
// header, image header, audio frames, image frames. The measuring pass and the real pass both run
// WriteMovieDirectory, so its length must not depend on anything that changes between them. A
// failed write ends the pass and comes back as -1.
typedef std::vector<std::pair<std::string, std::string>> Records;

int WriteWords(MVstorage s, std::initializer_list<uint32_t> words)
{
    // Holds KWB3_MOVIE_HEADER / 4 words at most; the longest list passed here is the movie
    // header's five.
    unsigned char buf[KWB3_MOVIE_HEADER];
    int n = 0;
    for (uint32_t w : words) {
        PutBE(buf + n, 4, w);
        n += 4;
    }
    return __mvS_Write(s, buf, n);
}

// The records that the list gives through the table: every row naming an element writes
// what its conversion keeps; an element no row wrote is stored only when it is a user
// parameter.
Records RecordsToWrite(const DMparams* list, const Kwb3Table& table)
{
    Records out;
    for (int i = 0; list && i < dmParamsGetNumElems(list); i++) {
        const char* name = dmParamsGetElem(list, i);
        std::string text = ParamToString(list, i);
        bool written = false;
        for (int j = 0; j < table.count; j++) {
            const Kwb3Conversion& row = table.rows[j];
            // Conversions edit their argument, so each row starts from a fresh copy of the text.
            std::string converted = text;
            if (strcmp(row.param, name) == 0 && row.write(&converted)) {
                out.emplace_back(row.key, converted);
                written = true;
            }
        }
        if (!written && __mvUP_Present(name))
            out.emplace_back(name, text);
    }
    return out;
}

int WriteRecord(MVstorage s, const std::string& key, const std::string& value)
{
    unsigned char head[KWB3_RECORD_HEAD];
    memset(head, ' ', KWB3_KEY);
    // A key too long for the field is cut so that its ending zero still fits; the rest of a
    // shorter one's field stays spaces.
    size_t keyLength = key.size() < KWB3_KEY - 1 ? key.size() : KWB3_KEY - 1;
    memcpy(head, key.data(), keyLength);
    head[keyLength] = 0;
    // The stored length counts the ending zero, so "30" is stored with length 3. This limit keeps
    // size + 1 within the int that __mvS_Write gets.
    if (value.size() >= INT32_MAX)
        return __mvFail(MV_ERR_BAD_VALUE);
    PutBE(head + KWB3_KEY, 4, static_cast<uint32_t>(value.size() + 1));
    if (__mvS_Write(s, head, KWB3_RECORD_HEAD) != 0)
        return -1;
    return __mvS_Write(s, value.c_str(), static_cast<int>(value.size() + 1));
}

int WriteRecords(MVstorage s, const Records& records)
{
    for (const auto& r : records)
        if (WriteRecord(s, r.first, r.second) != 0)
            return -1;
    return 0;
}

// A copy of the list with one integer changed, as the header stores it.
int CopyWithInt(const DMparams* list, const char* name, int value, OwnedParams* out)
{
    *out = NewOwnedParams();
    if (!*out)
        return -1;
    // Copying comes first so that the new value replaces one the list already had; the caller's
    // list is not changed.
    if (dmParamsCopyAllElems(list, out->get()) != DM_SUCCESS ||
        dmParamsSetInt(out->get(), name, value) != DM_SUCCESS)
        return __mvFail(MV_ERR_NO_MEM);
    return 0;
}

int WriteMovieHeader(int audioTracks, int imageTracks, MVmovie movie, MVstorage s)
{
    OwnedParams copy, copy2;
    if (CopyWithInt(__mvMV_GetParams(movie), "MV_NUM_ATRACKS", audioTracks, &copy) != 0 ||
        CopyWithInt(copy.get(), "MV_NUM_ITRACKS", imageTracks, &copy2) != 0)
        return -1;
    // The record count goes out ahead of the records, so they are all collected first.
    Records records = RecordsToWrite(copy2.get(), MovieConversions);
    return __mvS_Write(s, "MOVI", 4) == 0 &&
                   WriteWords(s, {3, 0, 0, static_cast<uint32_t>(records.size()), 0}) == 0 &&
                   WriteRecords(s, records) == 0
               ? 0
               : -1;
}

int WriteTrackHeader(MVid track, const Kwb3Table& table, MVstorage s)
{
    int count = 0;
    OwnedParams copy;
    // The stored count is taken from the same directory list that WriteTrackDir walks, not from
    // the track's parameters.
    if (__mvDL_DirCount(__mvT_DirList(track), &count) != 0 ||
        CopyWithInt(__mvT_GetParams(track), "DIR_COUNT", count, &copy) != 0)
        return -1;
    Records records = RecordsToWrite(copy.get(), table);
    return WriteWords(s, {0, static_cast<uint32_t>(records.size()), 0}) == 0 &&
                   WriteRecords(s, records) == 0
               ? 0
               : -1;
}

// A failing frame record fails the write: a directory without it would not read back.
int WriteTrackDir(MVid track, const Kwb3Table& table, MVstorage s)
{
    MVdirList list = __mvT_DirList(track);
    int offset, size, frames;
    DMparams* params;
    for (MVdirEntry e = __mvDL_NextDirEntry(list, nullptr, &offset, &size, &frames, &params); e;
         e = __mvDL_NextDirEntry(list, e, &offset, &size, &frames, &params)) {
        Records records = RecordsToWrite(params, table);
        if (WriteWords(s, {static_cast<uint32_t>(offset), static_cast<uint32_t>(size),
                           static_cast<uint32_t>(records.size()), 0}) != 0 ||
            WriteRecords(s, records) != 0)
            return -1;
    }
    return 0;
}

int WriteMovieDirectory(MVmovie movie, MVstorage s)
{
    MVid audio = 0, image = 0;
    // A movie may lack either medium: a failed lookup leaves that track out and gives 0 as its
    // count.
    bool hasAudio = __mvMV_FindTrackByMedium(movie, DM_AUDIO, &audio) == 0;
    bool hasImage = __mvMV_FindTrackByMedium(movie, DM_IMAGE, &image) == 0;
    if (WriteMovieHeader(hasAudio, hasImage, movie, s) != 0 ||
        (hasAudio && WriteTrackHeader(audio, AudioTrackConversions, s) != 0) ||
        (hasImage && WriteTrackHeader(image, ImageTrackConversions, s) != 0) ||
        (hasAudio && WriteTrackDir(audio, AudioTrackConversions, s) != 0) ||
        (hasImage && WriteTrackDir(image, ImageTrackConversions, s) != 0))
        return -1;
    return 0;
}

int MeasureDirectory(MVmovie movie, int* size)
{
    MVstorage dummy;
    if (__mvS_CreateDummy(&dummy) != 0)
        return -1;
    // Seeking by zero from the current position reports where writing ended, which is the
    // directory's size.
    int rc = WriteMovieDirectory(movie, dummy) == 0 && __mvS_Seek(dummy, 0, SEEK_CUR, size) == 0
                 ? 0
                 : -1;
    __mvS_Destroy(dummy);
    return rc;
}

} // namespace

int __mvWriteKwb3(MVid id, MVstorage storage, MVfileMgr mgr)
{
    MVmovie movie;
    int size = 0;
    if (__mvMV_Find(id, &movie) != 0 || MeasureDirectory(movie, &size) != 0)
        return -1;
    __mvMV_SetDirSize(movie, size);
    // Room has to exist before the first byte goes out, since the directory may be longer than the
    // one stored before. Offsets are written as four-byte words, so a changed offset would not
    // alter the measured size.
    if (__mvFM_EnsureDirSpace(mgr, size) != 0 || __mvS_Seek(storage, 0, SEEK_SET) != 0)
        return -1;
    return WriteMovieDirectory(movie, storage);
}
