// The plug-in pool of one engine context: shared objects loaded from a ";"-separated list of
// directories, each initialised when it is added and cleaned up when the pool goes away.
//
// Plug-ins are loaded only from the absolute directories of the search path: a file name is
// never handed to the loader's own library search (LD_LIBRARY_PATH and the system folders),
// and a name that is an absolute path or would climb out of its directory ("..") is refused, so
// that whoever chooses the names cannot choose code from anywhere else.
#ifndef VORDIX_JQR_PLUGINPOOL_H
#define VORDIX_JQR_PLUGINPOOL_H
#pragma GCC visibility push(default)

struct _Ilist;
class Plugin;

class PluginPool {
public:
    // status 150 for a null search path or when a list cannot be made, 1 when the closing
    // empty directory entry cannot be added, else the result of splitting the path (0).
    PluginPool(int& status, const char* searchPath);
    // Cleans every plug-in up, then unloads them.
    ~PluginPool();
    PluginPool(const PluginPool&) = delete;
    PluginPool& operator=(const PluginPool&) = delete;

    // 0 when loaded and initialised; 150 for a null or refused name or when no directory
    // yields a loadable file; the initialisation's status when that failed; 1 when the
    // plug-in cannot be kept.
    int addPlugin(const char* fileName, const void* userData, const char* initName,
                  const char* destroyName);
    // addPlugin for each entry's name, individual failures ignored: 0; 150 without a plug-in
    // list or for null names or initName.
    int addPlugins(_Ilist* names, const void* userData, const char* initName,
                   const char* destroyName);
    int callAllDestroys();

    // Search directories in order, ending with an empty entry (the bare name, never loaded).
    _Ilist* directories;
    // The plug-ins, most recently added first.
    _Ilist* plugins;

private:
    Plugin* _loadFrom(const char* directory, const char* fileName, const void* userData,
                      const char* initName, const char* destroyName);
};

// A walk over a copy of the pool's plug-ins, so that the pool may change meanwhile.
class PluginPoolIterator {
public:
    // status 0; 1 when a copy entry cannot be added; 150 when the copy cannot be made (the
    // iterator is then empty).
    PluginPoolIterator(int& status, const PluginPool& pool);
    ~PluginPoolIterator();
    PluginPoolIterator(const PluginPoolIterator&) = delete;
    PluginPoolIterator& operator=(const PluginPoolIterator&) = delete;

    // The next plug-in, null at the end.
    Plugin* operator()();
    void reset();

private:
    _Ilist* _copy;
    int _next;
};

#pragma GCC visibility pop
#endif
