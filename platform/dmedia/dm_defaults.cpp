// Default image and audio descriptions and the byte sizes of uncompressed frames.

#include "platform/dmedia/dmedia.h"

#include <climits>
#include <string_view>

namespace {

// Fills parameter lists with default image or audio descriptions and computes frame sizes in bytes
// from such lists. The setters write elements one after another and stop at the first failure,
// leaving those already written in the list. The size functions read the same element names back,
// check type and range, and answer -1 when no size follows.
int imageBytesPerPixel(int packing)
{
    switch (packing) {
    case DM_PACKING_RGBX:
    case DM_PACKING_APPLE_32:
        return 4;
    case DM_PACKING_APPLE_16:
        return 2;
    case DM_PACKING_GRAYSCALE:
        return 1;
    default:
        return -1;
    }
}

bool isInt(const DMparams* p, const char* name)
{
    // A null list counts zero elements, so the answer is false and the size functions return -1
    // for it.
    for (int i = 0; i < dmParamsGetNumElems(p); i++) {
        const char* n = dmParamsGetElem(p, i);
        if (n && std::string_view(n) == name)
            return dmParamsGetElemType(p, i) == DM_TYPE_INT;
    }
    return false;
}

} // namespace

int dmSetImageDefaults(DMparams* params, int width, int height, int packing)
{
    // On an empty list this order becomes the element order. The packing is stored unchecked; an
    // unknown one shows up later as -1 from dmImageFrameSize.
    if (dmParamsSetInt(params, "DM_IMAGE_WIDTH", width) != DM_SUCCESS ||
        dmParamsSetInt(params, "DM_IMAGE_HEIGHT", height) != DM_SUCCESS ||
        dmParamsSetFloat(params, "DM_IMAGE_RATE", 15.0) != DM_SUCCESS ||
        dmParamsSetString(params, "DM_IMAGE_COMPRESSION", "Uncompressed Video") != DM_SUCCESS ||
        dmParamsSetEnum(params, "DM_IMAGE_INTERLACING", 0) != DM_SUCCESS ||
        dmParamsSetEnum(params, "DM_IMAGE_PACKING", packing) != DM_SUCCESS ||
        dmParamsSetEnum(params, "DM_IMAGE_ORIENTATION", DM_BOTTOM_TO_TOP) != DM_SUCCESS)
        return DM_FAILURE;
    return DM_SUCCESS;
}

int dmSetAudioDefaults(DMparams* params, int width, double rate, int channels)
{
    if (dmParamsSetInt(params, "DM_AUDIO_WIDTH", width) != DM_SUCCESS ||
        dmParamsSetFloat(params, "DM_AUDIO_RATE", rate) != DM_SUCCESS ||
        dmParamsSetInt(params, "DM_AUDIO_CHANNELS", channels) != DM_SUCCESS ||
        dmParamsSetEnum(params, "DM_AUDIO_FORMAT", DM_AUDIO_TWOS_COMPLEMENT) != DM_SUCCESS ||
        dmParamsSetString(params, "DM_AUDIO_COMPRESSION", "Uncompressed Audio") != DM_SUCCESS)
        return DM_FAILURE;
    return DM_SUCCESS;
}

int dmImageFrameSize(const DMparams* params)
{
    if (!isInt(params, "DM_IMAGE_WIDTH") || !isInt(params, "DM_IMAGE_HEIGHT"))
        return -1;
    long long w = dmParamsGetInt(params, "DM_IMAGE_WIDTH");
    long long h = dmParamsGetInt(params, "DM_IMAGE_HEIGHT");
    // No type test is needed here: a missing or non-enum packing reads as 0, which matches no case
    // and gives -1.
    long long bpp = imageBytesPerPixel(dmParamsGetEnum(params, "DM_IMAGE_PACKING"));
    if (w <= 0 || h <= 0 || bpp <= 0 || w > DM_IMAGE_MAX_SIDE || h > DM_IMAGE_MAX_SIDE)
        return -1;
    // The sides are capped first, so the product cannot overflow. A 320x240 RGBX frame gives 320 *
    // 240 * 4 = 307200.
    long long size = w * h * bpp;
    return size > INT_MAX ? -1 : static_cast<int>(size);
}

int dmAudioFrameSize(const DMparams* params)
{
    if (!isInt(params, "DM_AUDIO_WIDTH") || !isInt(params, "DM_AUDIO_CHANNELS"))
        return -1;
    long long width = dmParamsGetInt(params, "DM_AUDIO_WIDTH");
    long long channels = dmParamsGetInt(params, "DM_AUDIO_CHANNELS");
    if (width <= 0 || width > 64 || channels <= 0 || channels > 1024)
        return -1;
    // Sample widths round up to whole bytes: 12 bits take (12 + 7) / 8 = 2, so stereo gives 4. The
    // limits above cap the result at 1024 * 8 = 8192.
    return static_cast<int>(channels * ((width + 7) / 8));
}
