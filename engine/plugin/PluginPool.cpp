/*
 * Tries a file name against the search directories in order, keeps the first object that loads
 * with its entry point, initialises it and puts it at the front of the pool's list. The list's
 * data pointers own the Plugin objects. The iterator copies only those pointers, so a plug-in has
 * to outlive any walk that may still return it.
 */
#include "engine/plugin/PluginPool.h"

#include <string.h>

#include <string>

#include "engine/base/ili.h"
#include "engine/base/os.h"
#include "engine/plugin/Plugin.h"
#include "engine/plugin/pluginlist.h"

namespace {

// A plain file name, or a relative path that stays below the directory.
bool staysInside(const char* fileName)
{
    if (!*fileName || fileName[0] == '/')
        return false;
    for (const char* part = fileName; part;) {
        const char* slash = strchr(part, '/');
        size_t length = slash ? (size_t)(slash - part) : strlen(part);
        // Only a whole part of two dots is refused: "a..b/c" passes, while "sub/../x" fails at its
        // second part.
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return false;
        part = slash ? slash + 1 : nullptr;
    }
    return true;
}

} // namespace

PluginPool::PluginPool(int& status, const char* searchPath) : directories(nullptr), plugins(nullptr)
{
    status = 150;
    if (!searchPath)
        return;
    directories = ILISTnew(0, 1, nullptr, nullptr);
    plugins = ILISTnew(0, 1, nullptr, nullptr);
    if (!directories || !plugins)
        return;
    status = PLUGINstringToIlist(directories, searchPath);
    if (status == 0 && !ILISTaddL(directories, "", nullptr))
        status = 1;
}

PluginPool::~PluginPool()
{
    // Every clean-up function runs before the first object is unloaded, so the code of the other
    // plug-ins is still mapped while one cleans up.
    callAllDestroys();
    if (plugins) {
        while (Plugin* plugin = static_cast<Plugin*>(ILISTinqDataF(plugins))) {
            ILISTdelF(plugins);
            delete plugin;
        }
        ILISTdestroy(plugins);
    }
    if (directories)
        ILISTdestroy(directories);
}

Plugin* PluginPool::_loadFrom(const char* directory, const char* fileName, const void* userData,
                              const char* initName, const char* destroyName)
{
    // The bare name and relative directories would leave the choice of file to the loader's
    // search or to the working directory.
    if (!directory || directory[0] != '/')
        return nullptr;
    std::string candidate = directory;
    // The test above guarantees a leading slash, so the string is not empty and back() is defined.
    // "/opt/p" and "/opt/p/" both lead to "/opt/p/x.so".
    if (candidate.back() != '/')
        candidate += '/';
    candidate += fileName;
    if (OSfile(candidate.c_str()) != 1)
        return nullptr;
    int status = 1;
    Plugin* plugin = new Plugin(status, candidate.c_str(), userData, initName, destroyName);
    if (status == 0)
        return plugin;
    // Also unloads an object that opened but lacks initName; the null then sends addPlugin on to
    // the next directory.
    delete plugin;
    return nullptr;
}

int PluginPool::addPlugin(const char* fileName, const void* userData, const char* initName,
                          const char* destroyName)
{
    if (!fileName || !directories || !plugins || !staysInside(fileName))
        return 150;
    Plugin* plugin = nullptr;
    int count = ILISTinqPosnL(directories);
    for (int n = 1; n <= count && !plugin; n++)
        plugin =
            _loadFrom(ILISTinqNameN(directories, n), fileName, userData, initName, destroyName);
    if (!plugin)
        return 150;
    int status = plugin->callInit();
    if (status != 0) {
        delete plugin;
        return status;
    }
    // The plug-in is already initialised here, so a failed add has to clean it up before the
    // delete, which by itself only unloads.
    if (!ILISTaddF(plugins, nullptr, plugin)) {
        plugin->callDestroy();
        delete plugin;
        return 1;
    }
    return 0;
}

int PluginPool::addPlugins(_Ilist* names, const void* userData, const char* initName,
                           const char* destroyName)
{
    if (!plugins || !names || !initName)
        return 150;
    int count = ILISTinqPosnL(names);
    // Each success goes to the front of the list, so the names a, b leave b ahead of a in the
    // pool.
    for (int n = 1; n <= count; n++)
        addPlugin(ILISTinqNameN(names, n), userData, initName, destroyName);
    return 0;
}

int PluginPool::callAllDestroys()
{
    if (!plugins)
        return 150;
    // The plug-ins stay in the list, loaded but no longer initialised. Calling this again is
    // harmless, because callDestroy then returns 1 without running anything.
    int count = ILISTinqPosnL(plugins);
    for (int n = 1; n <= count; n++)
        static_cast<Plugin*>(ILISTinqDataN(plugins, n))->callDestroy();
    return 0;
}

PluginPoolIterator::PluginPoolIterator(int& status, const PluginPool& pool)
    : _copy(ILISTnew(0, 1, nullptr, nullptr)), _next(1)
{
    status = 150;
    if (!_copy)
        return;
    status = 0;
    int count = ILISTinqPosnL(pool.plugins);
    for (int n = 1; n <= count; n++)
        if (!ILISTaddL(_copy, nullptr, ILISTinqDataN(pool.plugins, n))) {
            // The entries copied so far remain, and the iterator still walks them.
            status = 1;
            return;
        }
}

PluginPoolIterator::~PluginPoolIterator()
{
    if (_copy)
        ILISTdestroy(_copy);
}

Plugin* PluginPoolIterator::operator()()
{
    // Positions count from 1. At the end _next stays put, so further calls keep answering null
    // until reset.
    if (!_copy || _next > ILISTinqPosnL(_copy))
        return nullptr;
    return static_cast<Plugin*>(ILISTinqDataN(_copy, _next++));
}

void PluginPoolIterator::reset()
{
    _next = 1;
}
