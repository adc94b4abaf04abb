// Reports about files, with the reason each could not be used.
#include "engine/base/err.h"
#include "platform/ostrel/readdoor.h"

void ERRraiseUnreadable(_Err* err, const char* path)
{
    // A report cuts its argument as a whole, which would cut the reason off a long path: the
    // path alone is cut, leaving the reason room.
    std::string reason = RDreason(path);
    std::string name = path ? path : "";
    if (name.size() + 2 + reason.size() > ERR_SHOWN_MAX)
        name = ERRshown(path, ERR_SHOWN_MAX / 2);
    ERRraise(err, ENGINE_ERR_FILE_UNREADABLE, (name + ": " + reason).c_str());
}
