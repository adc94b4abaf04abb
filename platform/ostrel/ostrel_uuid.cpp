/*
 * Wraps libuuid's generator and formatter in calls that report through a status; on failure
 * uuid_to_string also sets the text to null, so the caller has nothing to free.
 */
#include "platform/ostrel/ostrel_uuid.h"

#include <uuid/uuid.h>

#include <cstdlib>

extern "C" void uuid_create(ostrel_uuid_t* uuid, uint32_t* status)
{
    uuid_generate(uuid->bytes);
    *status = uuid_s_ok;
}

extern "C" void uuid_to_string(const ostrel_uuid_t* uuid, char** text, uint32_t* status)
{
    // Version 0 (all zero bytes) is the nil UUID: no text for it.
    if (uuid_is_null(uuid->bytes)) {
        *text = nullptr;
        *status = uuid_s_bad_version;
        return;
    }
    // 36 characters of text plus the terminating null.
    char* out = static_cast<char*>(malloc(37));
    if (!out) {
        *text = nullptr;
        *status = uuid_s_no_memory;
        return;
    }
    uuid_unparse_lower(uuid->bytes, out);
    *text = out;
    *status = uuid_s_ok;
}
