#include "InfoObj.h"

#include "ostrel_uuid.h"

#include <cstdlib>

bool InfoObj::cookie(JmStr& out)
{
    ostrel_uuid_t uuid;
    uint32_t status;
    uuid_create(&uuid, &status);
    if (status != uuid_s_ok)
        return false;
    char* text = nullptr;
    uuid_to_string(&uuid, &text, &status);
    if (status != uuid_s_ok)
        return false;
    out = text;
    free(text);
    return true;
}
