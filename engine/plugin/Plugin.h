// One loaded plug-in: a shared object with an initialisation entry point and an optional
// clean-up entry point, found by the names the pool's caller gives. Its other functions are
// reachable only while it is initialised.
#ifndef VORDIX_JQR_PLUGIN_H
#define VORDIX_JQR_PLUGIN_H
#pragma GCC visibility push(default)

class Plugin;

typedef void* (*PluginInitFunction)(Plugin* plugin, void* userData);
typedef void (*PluginDestroyFunction)(void* initResult, Plugin* plugin);
typedef void (*PluginFunction)(void);

class Plugin {
public:
    // status 0 when the object loaded and initName was found; 1 for a missing argument, a
    // load failure or a missing initName (both function pointers are then null; an object
    // that did load stays loaded until the destructor).
    Plugin(int& status, const char* path, const void* userData, const char* initName,
           const char* destroyName);
    virtual ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // 150 without an initialisation function, 1 when already initialised, else 0.
    int callInit();
    // 1 when not initialised, else 0 (the clean-up function runs when there is one).
    int callDestroy();
    PluginFunction lookupFunction(char* name);

    void* handle;
    void* userData;
    PluginInitFunction initFunction;
    PluginDestroyFunction destroyFunction;
    char initialized;
    void* initResult;
};

#pragma GCC visibility pop
#endif
