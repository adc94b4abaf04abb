/*
 * Reads and sets device parameters, translating between the caller's (id, value) pairs and the
 * codes the hdsp layer uses. Both entry points validate the buffer, build a separate request of at
 * most 31 pairs and hand it over in one call. ALgetparams then converts the replies back into the
 * caller's buffer, while ALsetparams converts before sending and leaves the buffer alone. Rates go
 * through the hdspRates table and attenuation steps through a fixed linear curve.
 */
#include "audio/alI.h"
#include "platform/hdsp/hdsp.h"
#include "platform/hdsp/hdspRates.h"

#include <vector>

namespace {

// A request holds at most this many words: the count word and 31 pairs.
const int requestWords = 63;

const int32_t _AL_atten_table_size = 256;

int32_t atten(int32_t step)
{
    // Steps run from 0, the loudest, to 255, which gives 0. Step 1 gives 32767 * 254 = 8322818;
    // step 0 is set apart because the formula would give 8355585, short of the full 24-bit value.
    return step == 0 ? 8388607 : 32767 * (255 - step);
}

// Negative rate settings name the second clock group's rates.
int32_t groupCode(int32_t value)
{
    switch (value) {
    case -2:
        return 12;
    case -3:
        return 28;
    case -4:
        return 44;
    case -5:
        return 60;
    case -6:
        return 92;
    case -7:
        return 14;
    default:
        // 0 marks a value without a code; rateCode relies on no real code being 0.
        return 0;
    }
}

int validate(const char* op, int32_t device, const int32_t* buffer, int32_t length)
{
    if (device != AL_DEVICE)
        return _ALfail(AL_E_BAD_DEVICE_PARAM, op, device);
    if (!buffer)
        return _ALfail(AL_E_BUFFER, op, 0);
    // The length counts words, not pairs, and 0 passes. This test precedes the odd one, so -3 is
    // reported as negative.
    if (length < 0)
        return _ALfail(AL_E_NEGATIVE_LENGTH, op, length);
    if (length % 2)
        return _ALfail(AL_E_ODD_LENGTH, op, length);
    return 0;
}

// The device code a rate setting sends, or false when the pair is not sent.
bool rateCode(int32_t id, int32_t value, int32_t* code)
{
    if (value > 0)
        *code = _ALratetohdsp(value);
    else if (groupCode(value))
        *code = groupCode(value);
    else if (id == AL_PARAM_OUTPUT_RATE && value == -1)
        *code = 1;
    else
        return false;
    return true;
}

} // namespace

int32_t _ALratetohdsp(int32_t rate)
{
    // Finds the table entries on either side of the rate and takes the nearer one; a tie goes to
    // the lower rate. The loop depends on the table running from high to low. With neighbours
    // 48000 and 44100, a request for 46000 is 2000 below one and 1900 above the other, so 44100
    // wins. A rate beyond either end makes one difference negative, and comparing absolute values
    // then picks the end entry.
    int upper = 0, lower = 0;
    for (int i = 0; i < hdspRateCount; i++) {
        if (hdspRates[i].rate >= rate)
            upper = i;
        if (hdspRates[i].rate <= rate) {
            lower = i;
            break;
        }
    }
    int64_t up = int64_t(hdspRates[upper].rate) - rate,
            down = int64_t(rate) - hdspRates[lower].rate;
    return (up < 0 ? -up : up) < (down < 0 ? -down : down) ? hdspRates[upper].code
                                                           : hdspRates[lower].code;
}

int32_t _ALhdsptorate(int32_t code)
{
    // Undoes groupCode for -2 to -7, so a change to one switch needs the same change in the other.
    switch (code) {
    case 12:
        return -2;
    case 28:
        return -3;
    case 44:
        return -4;
    case 60:
        return -5;
    case 92:
        return -6;
    case 14:
        return -7;
    case 1:
        return -1;
    case -1:
        return -8;
    case -2:
        return -9;
    case -3:
        return -10;
    default:
        return hdspCodeRate(code);
    }
}

int32_t _ALhdsptoaessync(int32_t code)
{
    if (code == 1)
        return 0;
    for (int i = 0; i < hdspRateCount; i++) {
        if (hdspRates[i].code == code)
            return hdspRates[i].group;
    }
    return 0;
}

int32_t _ALatten_to_multiplier(int32_t step)
{
    // Out-of-range steps are clamped: -5 acts as 0 and 300 as 255, which is silence.
    return atten(step < 0 ? 0 : step > _AL_atten_table_size - 1 ? _AL_atten_table_size - 1 : step);
}

int32_t _ALmultiplier_to_atten(int32_t multiplier)
{
    for (int32_t step = 0; step < _AL_atten_table_size; step++) {
        if (atten(step) == multiplier)
            return step;
    }
    // Only exact curve values are found; a multiplier between two steps also reports 0.
    return 0;
}

int ALgetparams(int32_t device, int32_t* buffer, int32_t length)
{
    if (validate("ALgetparams", device, buffer, length) < 0)
        return -1;
    std::vector<int32_t> request;
    // Stops at 62 words, which is 31 pairs; later pairs in the buffer are left untouched. One
    // request pair is built per caller pair, so the same index fits both arrays in the reply loop.
    for (int32_t i = 0; i + 1 < length && int(request.size()) + 1 < requestWords; i += 2) {
        int32_t id = buffer[i];
        // A group is not asked for directly: the matching rate is read and its code later mapped
        // to a group.
        request.push_back(id == AL_PARAM_INPUT_GROUP    ? AL_PARAM_INPUT_RATE
                          : id == AL_PARAM_OUTPUT_GROUP ? AL_PARAM_OUTPUT_RATE
                                                        : id);
        request.push_back(buffer[i + 1]);
    }
    if (hdspGetParams(request.data(), int(request.size() / 2)) < 0)
        return _ALfail(AL_E_STATE, "ALgetparams");
    for (size_t p = 0; p < request.size(); p += 2) {
        int32_t id = buffer[p], replyId = request[p], value = request[p + 1];
        if (id == AL_PARAM_INPUT_RATE || id == AL_PARAM_OUTPUT_RATE || id == 20) {
            buffer[p] = replyId;
            buffer[p + 1] = _ALhdsptorate(value);
        } else if (id == AL_PARAM_INPUT_GROUP || id == AL_PARAM_OUTPUT_GROUP) {
            // The id is not copied back here, because the request carried the rate id in place of
            // the caller's group id.
            buffer[p + 1] = _ALhdsptoaessync(value);
        } else if (id == AL_PARAM_LEFT_ATTENUATION || id == AL_PARAM_RIGHT_ATTENUATION) {
            buffer[p] = replyId;
            buffer[p + 1] = _ALmultiplier_to_atten(value);
        } else {
            buffer[p] = replyId;
            buffer[p + 1] = value;
        }
    }
    return 0;
}

int ALsetparams(int32_t device, int32_t* buffer, int32_t length)
{
    if (validate("ALsetparams", device, buffer, length) < 0)
        return -1;
    std::vector<int32_t> request;
    // The limit applies to pairs queued, not pairs read, since a pair with nothing to send adds
    // nothing to the request.
    for (int32_t i = 0; i + 1 < length && int(request.size()) + 1 < requestWords; i += 2) {
        int32_t id = buffer[i], value = buffer[i + 1], code;
        if (id == AL_PARAM_INPUT_RATE || id == AL_PARAM_OUTPUT_RATE) {
            if (rateCode(id, value, &code))
                request.insert(request.end(), {id, code});
        } else if (id == AL_PARAM_INPUT_GROUP || id == AL_PARAM_OUTPUT_GROUP) {
            // Any nonzero group sends code 12, which ALgetparams reports as rate -2; zero sends
            // nothing.
            if (value)
                request.insert(
                    request.end(),
                    {id == AL_PARAM_INPUT_GROUP ? AL_PARAM_INPUT_RATE : AL_PARAM_OUTPUT_RATE, 12});
        } else if (id == AL_PARAM_LEFT_ATTENUATION || id == AL_PARAM_RIGHT_ATTENUATION) {
            request.insert(request.end(), {id, _ALatten_to_multiplier(value)});
        } else {
            request.insert(request.end(), {id, value});
        }
    }
    if (hdspSetParams(request.data(), int(request.size() / 2)) < 0)
        return _ALfail(AL_E_STATE, "ALsetparams");
    return 0;
}
