// The QuickTime atom parsers: the "moov" tree into a QTMovie with its tracks' sample tables.
// Only the subset the movie library plays is accepted; the rest is refused with 1007 and
// a text naming the feature.

#include "movie/mv_qtread.h"

#include "movie/mv_core.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// Runs parse on every child of the atom, each child opened and closed around it.
template <typename Parse>
void forEachChild(QTReader* r, ReadAtom* parent, Parse parse)
{
    // The callback must use up the child's body, or ReadAtom_Done fails. After an error IsMore
    // returns false, which ends the loops at every level.
    while (ReadAtom_IsMore(r, parent)) {
        ReadAtom child;
        uint32_t type = ReadAtom_Init(r, &child, parent);
        if (r->failed)
            return;
        parse(type, &child);
        ReadAtom_Done(r, &child);
    }
}

// The value is not checked. A version with a longer layout shows up as unread bytes when the atom
// is closed.
void skipVersionAndFlags(QTReader* r, ReadAtom* atom)
{
    ReadAtom_Read32(r, atom);
}

// The fields add up to 100 bytes, so with its header the atom must be exactly 108 bytes long.
void Parse_mvhd(QTReader* r, ReadAtom* atom, QTMovie* movie)
{
    skipVersionAndFlags(r, atom);
    ReadAtom_Skip(r, atom, 8); // creation and modification time
    movie->timeScale = ReadAtom_Read32(r, atom);
    movie->duration = ReadAtom_Read32(r, atom);
    ReadAtom_Skip(r, atom, 4 + 2 + 2 + 4 + 4); // rate, volume, reserved
    ReadAtom_ReadMatrix(r, atom);
    ReadAtom_Skip(r, atom, 6 * 4 + 4); // preview .. current time, next track id
}

// Nothing is kept from this atom; it is read for the matrix check. The body must be 84 bytes.
void Parse_tkhd(QTReader* r, ReadAtom* atom)
{
    skipVersionAndFlags(r, atom);
    ReadAtom_Skip(r, atom, 4 * 7 + 2 * 4); // times, id, duration, reserved, layer .. volume
    ReadAtom_ReadMatrix(r, atom);
    ReadAtom_Skip(r, atom, 8); // track width and height
}

void Parse_edts(QTReader* r, ReadAtom* atom)
{
    // An empty atom is accepted. Otherwise there must be one list with exactly one entry; a count
    // of 0 is refused like a count of 2.
    if (!ReadAtom_IsMore(r, atom))
        return; // no edit
    ReadAtom list;
    ReadAtom_Init(r, &list, atom);
    skipVersionAndFlags(r, &list);
    if (ReadAtom_Read32(r, &list) != 1) {
        QTERROR(r, MV_ERR_UNSUPPORTED, "Edit list");
        return;
    }
    ReadAtom_Skip(r, &list, 12); // duration, media time, media rate
    // Closing the list charges its size to the outer atom, which forEachChild then closes.
    // Anything after the list would be left unread and fail there.
    ReadAtom_Done(r, &list);
}

void Parse_mdhd(QTReader* r, ReadAtom* atom, QTTrack* track)
{
    skipVersionAndFlags(r, atom);
    ReadAtom_Skip(r, atom, 8);
    // Ticks per second of this track, the unit of the durations in its time-to-sample table. It is
    // separate from the movie's own time scale.
    track->timeScale = ReadAtom_Read32(r, atom);
    ReadAtom_Skip(r, atom, 4 + 2 + 2); // duration, language, quality
}

void Parse_hdlr(QTReader* r, ReadAtom* atom)
{
    skipVersionAndFlags(r, atom);
    ReadAtom_Skip(r, atom, 4 * 3 + 4 + 4); // type, subtype, maker, flags, mask
    // The name must fill the rest of the atom exactly, since nothing is flushed after it.
    ReadAtom_ReadPascalString(r, atom);
}

// Marks the track's medium from "vmhd" or "smhd".
void Parse_mediaHeader(QTReader* r, ReadAtom* atom, QTTrack* track, int kind)
{
    skipVersionAndFlags(r, atom);
    ReadAtom_Skip(r, atom, kind == QT_VIDEO ? 8 : 4);
    // Parse_stsd chooses its description parser by this value, so the media header has to come
    // before the sample table in the file.
    track->mediaKind = kind;
}

void Parse_dinf(QTReader* r, ReadAtom* atom)
{
    ReadAtom dref;
    // ReadAtom_Init returns 0 on failure, which also lands in this branch; the error it has
    // already set is kept.
    if (ReadAtom_Init(r, &dref, atom) != QTType("dref")) {
        QTERROR(r, MV_ERR_UNSUPPORTED, "Data information other than 'dref'");
        return;
    }
    skipVersionAndFlags(r, &dref);
    if (ReadAtom_Read32(r, &dref) != 1) {
        QTERROR(r, MV_ERR_UNSUPPORTED, "More than one data reference in a track");
        return;
    }
    ReadAtom ref;
    uint32_t type = ReadAtom_Init(r, &ref, &dref);
    // "url " is the same self reference as written by other QuickTime producers.
    if (type != QTType("alis") && type != QTType("url ")) {
        QTERROR(r, MV_ERR_UNSUPPORTED, "Data reference other than 'alis'");
        return;
    }
    ReadAtom_Read8(r, &ref);
    // Bit 0 of the flags says that the samples are in the same file. Without it they would have to
    // be fetched from elsewhere.
    if ((ReadAtom_Read24(r, &ref) & 1) == 0) {
        QTERROR(r, MV_ERR_UNSUPPORTED, "External data reference");
        return;
    }
    // The inner atom is closed first, so that its size is charged to dref before dref is checked.
    // A reference that carries a path after its flags has unread bytes and fails here.
    ReadAtom_Done(r, &ref);
    ReadAtom_Done(r, &dref);
}

// The names are string literals, so a track can keep the pointer for as long as it likes. An
// unknown format gives null, which the caller reports as unsupported.
const char* SchemeOfFormat(uint32_t format)
{
    static const struct {
        uint32_t format;
        const char* scheme;
    } schemes[] = {{QTType("jpeg"), "JPEG"},
                   {QTType("mvc1"), "MVC1"},
                   {QTType("raw "), "Uncompressed Video"},
                   {QTType("rle "), "Apple Animation"},
                   {QTType("rpza"), "Apple Video"}};
    for (const auto& s : schemes)
        if (s.format == format)
            return s.scheme;
    return nullptr;
}

void Parse_image_description(QTReader* r, ReadAtom* d, QTTrack* track)
{
    // The description is laid out like an atom, so its type field holds the compression format.
    track->scheme = SchemeOfFormat(d->type);
    if (!track->scheme) {
        QTERROR(r, MV_ERR_UNSUPPORTED, "Compression scheme");
        return;
    }
    ReadAtom_Skip(r, d, 6 + 2 + 2 + 2 + 4 + 4 + 4); // reserved .. spatial quality
    track->width = static_cast<int>(ReadAtom_Read16(r, d));
    track->height = static_cast<int>(ReadAtom_Read16(r, d));
    ReadAtom_Skip(r, d, 4 + 4 + 4 + 2 + 32); // resolutions, data size, frames, name
    track->depth = static_cast<int>(ReadAtom_Read16(r, d));
    // What follows the depth varies in length between writers, so it is skipped rather than
    // checked.
    ReadAtom_Flush(r, d); // colour table id and extensions
}

void Parse_sound_description(QTReader* r, ReadAtom* d, QTTrack* track)
{
    // The format is chosen from the type alone. The check on "sowt" has to wait until the sample
    // width has been read further down.
    if (d->type == 0 || d->type == QTType("raw "))
        track->audioFormat = 402;
    else if (d->type == QTType("twos") || d->type == QTType("sowt"))
        track->audioFormat = 401;
    else {
        QTERROR(r, MV_ERR_UNSUPPORTED, "Sound format");
        return;
    }
    ReadAtom_Skip(r, d, 6 + 2);
    // Version 0 is the 36-byte description; what other writers append to it (a channel
    // layout) is skipped, longer versions are refused.
    if (ReadAtom_Read16(r, d) != 0) {
        QTERROR(r, MV_ERR_NOT_MOVIE, "");
        return;
    }
    ReadAtom_Skip(r, d, 2 + 4);
    track->channels = static_cast<int>(ReadAtom_Read16(r, d));
    track->bitsPerSample = static_cast<int>(ReadAtom_Read16(r, d));
    ReadAtom_Skip(r, d, 2 + 2);
    // The rate is stored as 16.16 fixed point and the fraction is dropped: 0xAC440000 gives 44100.
    track->sampleRate = static_cast<int>(ReadAtom_Read32(r, d) >> 16);
    // Little-endian samples ("sowt") equal two's complement ones only in 8 bits.
    if (d->type == QTType("sowt") && track->bitsPerSample != 8) {
        QTERROR(r, MV_ERR_UNSUPPORTED, "Sound format");
        return;
    }
    ReadAtom_Flush(r, d);
}

void Parse_stsd(QTReader* r, ReadAtom* atom, QTTrack* track)
{
    skipVersionAndFlags(r, atom);
    uint32_t count = ReadAtom_Read32(r, atom);
    if (count > 1) {
        QTERROR(r, MV_ERR_UNSUPPORTED, "Multiple sample descriptions in one track");
        return;
    }
    // A track without a description is not an error here; its format fields keep the values they
    // had.
    if (count == 0)
        return;
    if (track->mediaKind != QT_VIDEO && track->mediaKind != QT_SOUND) {
        QTERROR(r, MV_ERR_UNSUPPORTED, "Media type other than video or sound");
        return;
    }
    ReadAtom d;
    ReadAtom_Init(r, &d, atom);
    // The returned type cannot serve as the failure test, because 0 is an accepted sound format.
    if (r->failed)
        return;
    if (track->mediaKind == QT_VIDEO)
        Parse_image_description(r, &d, track);
    else
        Parse_sound_description(r, &d, track);
    ReadAtom_Done(r, &d);
}

// The version and flags, the entry count and count entries of `words` words.
int ReadCountedTable(QTReader* r, ReadAtom* atom, int words, std::vector<uint32_t>* out)
{
    // Nothing is flushed after the entries, so the count must account for the whole atom.
    skipVersionAndFlags(r, atom);
    uint32_t count = ReadAtom_Read32(r, atom);
    return ReadAtom_ReadTable(r, atom, count, words, out);
}

// Each entry is a sample count and the duration of each of those samples. Entries (3, 100) and (2,
// 200) give totalSamples 5, spanning 700 ticks.
void Parse_stts(QTReader* r, ReadAtom* atom, QTTrack* track)
{
    std::vector<uint32_t> raw;
    if (ReadCountedTable(r, atom, 2, &raw) != 0)
        return;
    // Starting afresh makes a repeated table replace the earlier one instead of adding to it.
    track->timeToSample.clear();
    track->totalSamples = 0;
    try {
        for (size_t i = 0; i < raw.size(); i += 2) {
            // Compared as signed, so 0 and values from 0x80000000 up are refused. A count of 0 is
            // allowed, as a track without frames may keep its rate in such an entry.
            if (static_cast<int32_t>(raw[i + 1]) <= 0) {
                QTERROR(r, MV_ERR_NOT_MOVIE, "");
                return;
            }
            track->timeToSample.push_back(QTTimeToSample {raw[i], raw[i + 1]});
            track->totalSamples += raw[i];
        }
    } catch (const std::bad_alloc&) {
        QTERROR(r, MV_ERR_NO_MEM, "");
    }
}

// Entries are kept as three words each, in file order and without checks on their values.
void Parse_stsc(QTReader* r, ReadAtom* atom, QTTrack* track)
{
    std::vector<uint32_t> raw;
    if (ReadCountedTable(r, atom, 3, &raw) != 0)
        return;
    track->sampleToChunk.clear();
    try {
        for (size_t i = 0; i < raw.size(); i += 3)
            track->sampleToChunk.push_back(QTSampleToChunk {raw[i], raw[i + 1], raw[i + 2]});
    } catch (const std::bad_alloc&) {
        QTERROR(r, MV_ERR_NO_MEM, "");
    }
}

void Parse_stsz(QTReader* r, ReadAtom* atom, QTTrack* track)
{
    skipVersionAndFlags(r, atom);
    // A common size other than 0 applies to every sample and no table follows, though the count is
    // still stored. With a common size of 0 and a count of 3, three sizes (12 bytes) follow.
    track->commonSampleSize = ReadAtom_Read32(r, atom);
    track->sampleSizeCount = ReadAtom_Read32(r, atom);
    track->sampleSizes.clear();
    if (track->commonSampleSize == 0)
        ReadAtom_ReadTable(r, atom, track->sampleSizeCount, 1, &track->sampleSizes);
}

void Parse_minf(QTReader* r, ReadAtom* atom, QTTrack* track)
{
    // The track's kind comes from "smhd" or "vmhd", not from the handler atom, whose fields are
    // skipped.
    forEachChild(r, atom, [&](uint32_t type, ReadAtom* child) {
        if (type == QTType("dinf"))
            Parse_dinf(r, child);
        else if (type == QTType("hdlr"))
            Parse_hdlr(r, child);
        else if (type == QTType("smhd"))
            Parse_mediaHeader(r, child, track, QT_SOUND);
        else if (type == QTType("vmhd"))
            Parse_mediaHeader(r, child, track, QT_VIDEO);
        else if (type == QTType("stbl"))
            Parse_stbl(r, child, track);
        else
            QTERROR(r, MV_ERR_UNSUPPORTED, "Unexpected atom type in media information");
    });
}

void Parse_mdia(QTReader* r, ReadAtom* atom, QTTrack* track)
{
    forEachChild(r, atom, [&](uint32_t type, ReadAtom* child) {
        if (type == QTType("hdlr"))
            Parse_hdlr(r, child);
        else if (type == QTType("mdhd"))
            Parse_mdhd(r, child, track);
        else if (type == QTType("minf"))
            Parse_minf(r, child, track);
        else if (type == QTType("udta"))
            ReadAtom_Flush(r, child);
        else
            QTERROR(r, MV_ERR_UNSUPPORTED, "Unexpected atom type in media");
    });
}

} // namespace

void Parse_stbl(QTReader* r, ReadAtom* atom, QTTrack* track)
{
    forEachChild(r, atom, [&](uint32_t type, ReadAtom* child) {
        if (type == QTType("stco"))
            ReadCountedTable(r, child, 1, &track->chunkOffsets);
        else if (type == QTType("stsc"))
            Parse_stsc(r, child, track);
        else if (type == QTType("stsd"))
            Parse_stsd(r, child, track);
        else if (type == QTType("stsh"))
            ReadAtom_Flush(r, child);
        else if (type == QTType("stss")) {
            // Set even for a table with no entries, which is different from having no table at
            // all.
            track->hasSyncTable = ReadCountedTable(r, child, 1, &track->syncSamples) == 0;
            // The file's order is not relied on; from here on the sample numbers are ascending.
            std::sort(track->syncSamples.begin(), track->syncSamples.end());
        } else if (type == QTType("stsz"))
            Parse_stsz(r, child, track);
        else if (type == QTType("stts"))
            Parse_stts(r, child, track);
        else
            QTERROR(r, MV_ERR_UNSUPPORTED, "Unexpected atom type in sample table");
    });
}

void Parse_trak(QTReader* r, ReadAtom* atom, QTTrack* track)
{
    // A type not listed here is not flushed, so unless its body is empty, closing it fails as
    // malformed.
    forEachChild(r, atom, [&](uint32_t type, ReadAtom* child) {
        if (type == QTType("tkhd"))
            Parse_tkhd(r, child);
        else if (type == QTType("edts"))
            Parse_edts(r, child);
        else if (type == QTType("mdia"))
            Parse_mdia(r, child, track);
        else if (type == QTType("udta"))
            ReadAtom_Flush(r, child);
        else if (type == QTType("clip"))
            QTERROR(r, MV_ERR_UNSUPPORTED, "Clipping");
        else if (type == QTType("matt"))
            QTERROR(r, MV_ERR_UNSUPPORTED, "Mattes");
    });
}

void Parse_moov(QTReader* r, ReadAtom* atom, QTMovie* movie)
{
    forEachChild(r, atom, [&](uint32_t type, ReadAtom* child) {
        if (type == QTType("mvhd"))
            Parse_mvhd(r, child, movie);
        else if (type == QTType("trak")) {
            try {
                // Growing the vector may move the tracks, so the pointer taken below is used only
                // while this one track is parsed.
                movie->tracks.emplace_back();
            } catch (const std::bad_alloc&) {
                QTERROR(r, MV_ERR_NO_MEM, "");
                return;
            }
            Parse_trak(r, child, &movie->tracks.back());
        } else if (type == QTType("udta"))
            ReadAtom_Flush(r, child);
        else if (type == QTType("clip"))
            QTERROR(r, MV_ERR_UNSUPPORTED, "Clipping");
    });
}

void ParseTopLevel(QTReader* r, QTMovie* movie)
{
    bool found = false;
    // An empty file never enters the loop and is reported as not a movie at the end.
    while (!r->failed && !AtEOF(r)) {
        ReadAtom atom;
        if (ReadAtom_Init(r, &atom, nullptr) == QTType("moov")) {
            // When there are several, the last one counts.
            *movie = QTMovie();
            found = true;
            Parse_moov(r, &atom, movie);
            ReadAtom_Done(r, &atom);
        } else if (!r->failed) {
            int64_t end = r->length; // a last atom may claim more than the file holds
            int pos = 0;
            __mvS_Seek(r->storage, 0, SEEK_CUR, &pos);
            // pos is just past the header, so size - 8 is the body still to skip. With length 100
            // and pos 60, a size of 48 or more reaches the end: no further atom can follow, and
            // the seek is not attempted.
            if (atom.size - 8 >= end - pos)
                break;
            ReadAtom_Flush(r, &atom);
        }
    }
    if (!found)
        QTERROR(r, MV_ERR_NOT_MOVIE, "");
}
