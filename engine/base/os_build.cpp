// Build facts printed in the engine's banners and version texts.
#include "engine/base/os.h"

long OSgetIssueNumber(int less)
{
    return 504271L - less;
}

const char* OSgetBuildDate(void)
{
    return "Apr 27 1995";
}

const char* OSgetBuildPlatform(void)
{
    return "KWB Ostrel 5.x";
}

const char* OSgetPlatform(void)
{
    return "unix";
}
