// The program's help-request functions. They replace the library's fallbacks of the same
// names for the whole process, so the framework's help requests reach the help server.
#include "vordix/watch/KWBHelpClient.h"
#include "locations/sources/WfHelpAPI.h"

namespace {

KWBHelpClient& theClient()
{
    static KWBHelpClient client;
    return client;
}

} // namespace

extern "C" {

int KWBHelpInit(Display* display, const char* appClass, const char* separator)
{
    return theClient().init(display, appClass, separator);
}

int KWBHelpMsg(const char* key, const char* book, const char* userData)
{
    return theClient().request("view", key, book, userData);
}

int KWBHelpIndexMsg(const char* key, const char* book)
{
    return theClient().request("list", key, book, nullptr);
}
}
