// Reports about files, with the reason each could not be used.
#include "engine/base/err.h"
#include "platform/ostrel/readdoor.h"

void ERRraiseUnreadable(_Err* err, const char* path)
{
    ERRraise(err, ENGINE_ERR_FILE_UNREADABLE, RDwhy(path ? path : "").c_str());
}
