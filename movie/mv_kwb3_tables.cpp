// The format 3 conversion tables and the value conversions they name.

#include "movie/mv_kwb3.h"

#include "movie/mv_bytes.h"
#include "movie/mv_core.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Translates between the keys and value texts of a format 3 file and the library's parameters. A
// table row pairs a file key with a parameter, a read conversion, a write conversion and the type
// the value has in a list. A conversion edits the text in place and returns nonzero to keep the
// value or zero to drop it. AddParam puts text into a list as a given type, and ParamToString
// makes the text that write conversions start from.
struct StringPair {
    const char* file;
    const char* library;
};

const StringPair ImageCompConversions[] = {{"1", "MVC1"},
                                           {"2", "Uncompressed Video"},
                                           {"3", "RLE"},
                                           {"4", "MPEG1Video"},
                                           {"5", "8RGB"},
                                           {"6", "Apple Video"},
                                           {"7", "Apple Animation"},
                                           {"10", "JPEG"}};
const StringPair AudioCompConversions[] = {{"100", "Uncompressed Audio"}};
// The text "2" in a file becomes "16" in a list and goes back out as "2"; "24" has no pair and
// passes unchanged both ways.
const StringPair AudioWidthConversions[] = {{"1", "8"}, {"2", "16"}};

// The first pair whose one side matches gives its other side; other texts stay.
template <size_t N>
int translate(const StringPair (&table)[N], bool forRead, std::string* text)
{
    for (const StringPair& p : table) {
        if (*text == (forRead ? p.file : p.library)) {
            *text = forRead ? p.library : p.file;
            // Stopping here keeps the new text from being compared with later rows, where it could
            // match again and be translated twice.
            break;
        }
    }
    // Text without a pair is kept, not dropped.
    return 1;
}

// As a write conversion, the zero makes RecordsToWrite skip the row, which is how an older key
// stays readable without being written again.
int Ignore(std::string*)
{
    return 0;
}

// A stored value is text of at most its length, ended by a zero or not.
int Read(std::string* v)
{
    // Bytes from the first zero on are cut: "30", a zero and three more bytes become "30".
    v->resize(strnlen(v->data(), v->size()));
    return 1;
}

int Write(std::string*)
{
    return 1;
}

// The older keys hold a binary integer.
int R_Int(std::string* v)
{
    // Too few bytes return zero and leave the value untouched; bytes past the fourth are ignored.
    if (v->size() < 4)
        return 0;
    // The cast keeps negative numbers: four bytes of FF become "-1", not "4294967295".
    int32_t n = static_cast<int32_t>(GetBE(reinterpret_cast<const unsigned char*>(v->data()), 4));
    *v = std::to_string(n);
    return 1;
}

int R_IComp(std::string* v)
{
    // Read must come first: translate compares whole texts, and a stored ending zero would stop
    // "10" from matching JPEG.
    return Read(v) && translate(ImageCompConversions, true, v);
}
int W_IComp(std::string* v)
{
    return translate(ImageCompConversions, false, v);
}
int R_AComp(std::string* v)
{
    return Read(v) && translate(AudioCompConversions, true, v);
}
int W_AComp(std::string* v)
{
    return translate(AudioCompConversions, false, v);
}
int R_AWid(std::string* v)
{
    return Read(v) && translate(AudioWidthConversions, true, v);
}
int W_AWid(std::string* v)
{
    return translate(AudioWidthConversions, false, v);
}
// This older key holds a binary code, so it becomes decimal text first and is then looked up:
// binary 2 gives "2", then "16".
int R_IntW(std::string* v)
{
    return R_Int(v) && translate(AudioWidthConversions, true, v);
}

// Several keys can name one parameter, such as MV_MVNUMLOOPS and NUM_LOOPS for LOOP_LIMIT. Just
// one of them has a write conversion other than Ignore; a second would make RecordsToWrite store
// the parameter twice. WriteMovieHeader fills in the two track counts before writing.
const Kwb3Conversion movieRows[] = {
    {"MV_MAXWIDTH", "", Ignore, Ignore, DM_TYPE_INT},
    {"MV_MAXHEIGHT", "", Ignore, Ignore, DM_TYPE_INT},
    {"MV_MAXFPS", "", Ignore, Ignore, DM_TYPE_FLOAT},
    {"MV_NUMATRACKS", "MV_NUM_ATRACKS", R_Int, Ignore, DM_TYPE_INT},
    {"MV_NUMITRACKS", "MV_NUM_ITRACKS", R_Int, Ignore, DM_TYPE_INT},
    {"MV_FRAME_COUNT", "", Ignore, Ignore, DM_TYPE_INT},
    {"MV_MVSMPTE_START", "SMPTE_START", Read, Ignore, DM_TYPE_STRING},
    {"MV_MVNUMLOOPS", "LOOP_LIMIT", R_Int, Ignore, DM_TYPE_INT},
    {"MV_MVLOOP_MODE", "LOOP_MODE", R_Int, Ignore, DM_TYPE_ENUM},
    {"MV_MVLOCATION", "", Ignore, Ignore, DM_TYPE_INT},
    {"FILE_FORMAT", "", Ignore, Ignore, DM_TYPE_ENUM},
    {"NUM_LOOPS", "LOOP_LIMIT", Read, Write, DM_TYPE_INT},
    {"LOOP_MODE", "LOOP_MODE", Read, Write, DM_TYPE_ENUM},
    {"TITLE", "TITLE", Read, Write, DM_TYPE_STRING},
    {"COMMENT", "COMMENT", Read, Write, DM_TYPE_STRING},
    {"OPTIMIZED", "OPTIMIZED", Read, Write, DM_TYPE_INT},
    {"__NUM_A_TRACKS", "MV_NUM_ATRACKS", Read, Write, DM_TYPE_INT},
    {"__NUM_I_TRACKS", "MV_NUM_ITRACKS", Read, Write, DM_TYPE_INT},
};

// The same table serves a track's header and its frame entries. MV_COMPRESSION and COMPRESSION are
// both read through R_IComp, but only COMPRESSION is written, with "JPEG" going out as "10".
const Kwb3Conversion imageRows[] = {
    {"MV_FRAME_COUNT", "DIR_COUNT", R_Int, Ignore, DM_TYPE_INT},
    {"MV_SMPTE_START", "SMPTE_START", Read, Ignore, DM_TYPE_STRING},
    {"MV_NUMLOOPS", "", Ignore, Ignore, DM_TYPE_INT},
    {"MV_LOOP_MODE", "", Ignore, Ignore, DM_TYPE_ENUM},
    {"MV_COMPRESSION", "DM_IMAGE_COMPRESSION", R_IComp, Ignore, DM_TYPE_STRING},
    {"MV_FILE_NAME", "", Ignore, Ignore, DM_TYPE_STRING},
    {"MV_WIDTH", "DM_IMAGE_WIDTH", R_Int, Ignore, DM_TYPE_INT},
    {"MV_HEIGHT", "DM_IMAGE_HEIGHT", R_Int, Ignore, DM_TYPE_INT},
    {"MV_MOVIE_TYPE", "", Ignore, Ignore, DM_TYPE_ENUM},
    {"MV_SHOW_TYPE", "", Ignore, Ignore, DM_TYPE_ENUM},
    {"MV_DATA_FORMAT", "", Ignore, Ignore, DM_TYPE_ENUM},
    {"TRACK_TYPE", "", Ignore, Ignore, DM_TYPE_ENUM},
    {"COMPRESSION", "DM_IMAGE_COMPRESSION", R_IComp, W_IComp, DM_TYPE_STRING},
    {"LENGTH", "", Ignore, Ignore, DM_TYPE_INT},
    {"SAMPLE_FORMAT", "", Ignore, Ignore, DM_TYPE_ENUM},
    {"SAMPLE_SIZE", "", Ignore, Ignore, DM_TYPE_INT},
    {"__DIR_COUNT", "DIR_COUNT", Read, Write, DM_TYPE_INT},
    {"WIDTH", "DM_IMAGE_WIDTH", Read, Write, DM_TYPE_INT},
    {"HEIGHT", "DM_IMAGE_HEIGHT", Read, Write, DM_TYPE_INT},
    {"FPS", "DM_IMAGE_RATE", Read, Write, DM_TYPE_FLOAT},
    {"IMAGE_CSIZE", "", Ignore, Ignore, DM_TYPE_INT},
    {"PACKING", "DM_IMAGE_PACKING", Read, Write, DM_TYPE_ENUM},
    {"ORIENTATION", "DM_IMAGE_ORIENTATION", Read, Write, DM_TYPE_ENUM},
    {"INTERLACING", "DM_IMAGE_INTERLACING", Read, Write, DM_TYPE_ENUM},
    {"SMPTE_START", "SMPTE_START", Read, Write, DM_TYPE_STRING},
};

// The MV_ prefix does not settle the encoding: frame count, sample size and channels are binary,
// while rate, volume and compression are text. Choose a new row's conversion by its key.
const Kwb3Conversion audioRows[] = {
    {"MV_FRAME_COUNT", "DIR_COUNT", R_Int, Ignore, DM_TYPE_INT},
    {"MV_SMPTE_START", "SMPTE_START", Read, Ignore, DM_TYPE_STRING},
    {"MV_NUMLOOPS", "", Ignore, Ignore, DM_TYPE_INT},
    {"MV_LOOP_MODE", "", Ignore, Ignore, DM_TYPE_ENUM},
    {"MV_COMPRESSION", "DM_AUDIO_COMPRESSION", R_AComp, Ignore, DM_TYPE_STRING},
    {"MV_FILE_NAME", "", Ignore, Ignore, DM_TYPE_STRING},
    {"MV_ASAMPLE_SIZE", "DM_AUDIO_WIDTH", R_IntW, Ignore, DM_TYPE_INT},
    {"MV_ASAMPLE_RATE", "DM_AUDIO_RATE", Read, Ignore, DM_TYPE_FLOAT},
    {"MV_ASAMPLE_FRMT", "", Ignore, Ignore, DM_TYPE_ENUM},
    {"MV_ANUM_CHANNELS", "DM_AUDIO_CHANNELS", R_Int, Ignore, DM_TYPE_INT},
    {"MV_AFRAME_SAMPLE", "", Ignore, Ignore, DM_TYPE_INT},
    {"MV_DEFAULT_VOL", "DEFAULT_VOL", Read, Ignore, DM_TYPE_FLOAT},
    {"MV_DATA_FORMAT", "", Ignore, Ignore, DM_TYPE_ENUM},
    {"TRACK_TYPE", "", Ignore, Ignore, DM_TYPE_ENUM},
    {"COMPRESSION", "DM_AUDIO_COMPRESSION", R_AComp, W_AComp, DM_TYPE_STRING},
    {"LENGTH", "", Ignore, Ignore, DM_TYPE_INT},
    {"SAMPLE_FORMAT", "", Ignore, Ignore, DM_TYPE_ENUM},
    {"SAMPLE_SIZE", "", Ignore, Ignore, DM_TYPE_INT},
    {"__DIR_COUNT", "DIR_COUNT", Read, Write, DM_TYPE_INT},
    {"SAMPLE_WIDTH", "DM_AUDIO_WIDTH", R_AWid, W_AWid, DM_TYPE_INT},
    {"SAMPLE_RATE", "DM_AUDIO_RATE", Read, Write, DM_TYPE_FLOAT},
    {"NUM_CHANNELS", "DM_AUDIO_CHANNELS", Read, Write, DM_TYPE_INT},
    {"DEFAULT_VOL", "DEFAULT_VOL", Read, Write, DM_TYPE_FLOAT},
    {"AUDIO_FORMAT", "DM_AUDIO_FORMAT", Read, Write, DM_TYPE_ENUM},
    {"SMPTE_START", "SMPTE_START", Read, Write, DM_TYPE_STRING},
};

template <size_t N>
constexpr Kwb3Table tableOf(const Kwb3Conversion (&rows)[N])
{
    // N comes from the array's type, so adding a row updates the count with no other edit.
    return Kwb3Table {rows, static_cast<int>(N)};
}

} // namespace

const Kwb3Table MovieConversions = tableOf(movieRows);
const Kwb3Table ImageTrackConversions = tableOf(imageRows);
const Kwb3Table AudioTrackConversions = tableOf(audioRows);

int AddParam(DMparams* list, const char* name, const std::string& text, int type)
{
    int rc;
    switch (type) {
    case DM_TYPE_ENUM:
        // Base 10 is explicit, so "010" is ten and not octal; text that does not start with a
        // number gives 0.
        rc = dmParamsSetEnum(list, name, static_cast<int>(strtol(text.c_str(), nullptr, 10)));
        break;
    case DM_TYPE_INT:
        rc = dmParamsSetInt(list, name, static_cast<int>(strtol(text.c_str(), nullptr, 10)));
        break;
    case DM_TYPE_STRING:
        rc = dmParamsSetString(list, name, text.c_str());
        break;
    case DM_TYPE_FLOAT:
        rc = dmParamsSetFloat(list, name, strtod(text.c_str(), nullptr));
        break;
    default:
        return -1;
    }
    if (rc != DM_SUCCESS) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    return 0;
}

// The reverse of AddParam for one element. The result is a std::string with its own copy, so
// returning the local buffer's text is valid.
std::string ParamToString(const DMparams* list, int index)
{
    const char* name = dmParamsGetElem(list, index);
    char number[64];
    switch (dmParamsGetElemType(list, index)) {
    case DM_TYPE_ENUM:
        snprintf(number, sizeof number, "%d", dmParamsGetEnum(list, name));
        return number;
    case DM_TYPE_INT:
        snprintf(number, sizeof number, "%d", dmParamsGetInt(list, name));
        return number;
    case DM_TYPE_STRING: {
        const char* s = dmParamsGetString(list, name);
        return s ? s : "";
    }
    case DM_TYPE_FLOAT:
        // Six decimals are kept: 29.97 becomes "29.970000".
        snprintf(number, sizeof number, "%f", dmParamsGetFloat(list, name));
        return number;
    default:
        return "";
    }
}
