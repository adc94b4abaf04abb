/*
 * Opens a shared object, finds its entry points by name and keeps the flag that makes
 * initialisation and clean-up alternate.
 */
#include "engine/plugin/Plugin.h"

#include "engine/base/os.h"

Plugin::Plugin(int& status, const char* path, const void* userData_, const char* initName,
               const char* destroyName)
    : handle(nullptr), userData(const_cast<void*>(userData_)), initFunction(nullptr),
      destroyFunction(nullptr), initialized(0), initResult(nullptr)
{
    status = 1;
    if (!path || !initName)
        return;
    handle = OSdlopen(path);
    if (!handle)
        return;
    initFunction = reinterpret_cast<PluginInitFunction>(OSdlsym(handle, initName));
    if (!initFunction)
        return;
    if (destroyName)
        destroyFunction = reinterpret_cast<PluginDestroyFunction>(OSdlsym(handle, destroyName));
    status = 0;
}

Plugin::~Plugin()
{
    // Only unloads: callDestroy has to come first if the clean-up function is to run.
    if (handle)
        OSdlclose(handle);
}

int Plugin::callInit()
{
    if (!initFunction)
        return 150;
    if (initialized)
        return 1;
    // Set before the call, so that the initialisation function can already use lookupFunction on
    // the plug-in it is given.
    initialized = 1;
    initResult = initFunction(this, userData);
    return 0;
}

int Plugin::callDestroy()
{
    if (!initialized)
        return 1;
    // Cleared first, so a nested callDestroy returns 1 instead of cleaning up twice.
    initialized = 0;
    if (destroyFunction)
        destroyFunction(initResult, this);
    return 0;
}

PluginFunction Plugin::lookupFunction(char* name)
{
    if (!name || !initialized)
        return nullptr;
    return reinterpret_cast<PluginFunction>(OSdlsym(handle, name));
}
