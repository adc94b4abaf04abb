// The context's plug-in pool: shared objects with the entry points "QVM_PLUGINinit" and
// "QVM_PLUGINdestroy", loaded from the absolute directories of a search path.
#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/plugin/PluginPool.h"
#include "engine/plugin/pluginlist.h"
#include "jqr/qvm/qvm_private.h"

int _QVMpluginDestroy(_QvmContext* context)
{
    if (!context || !context->plugins)
        return -1;
    PluginPool* pool = context->plugins;
    // The link is cleared before the delete, so anything that looks at the context meanwhile finds
    // no pool, and a second call returns -1.
    context->plugins = nullptr;
    delete pool;
    return 0;
}

// Needs a pool already attached to the context; destroyName may be null, while the other arguments
// may not. Every nonzero result of the pool becomes -1.
int QVMpluginAdd(QvmPluginInfo* info, const char* file, const char* initName,
                 const char* destroyName)
{
    if (!info || !info->context || !info->context->plugins || !file || !initName)
        return -1;
    return info->context->plugins->addPlugin(file, info, initName, destroyName) == 0 ? 0 : -1;
}

int _QVMpluginAddList(QvmPluginInfo* info, const char* plugins)
{
    if (!info || !plugins)
        return -1;
    _Ilist* names = ILISTnew(0, 1, nullptr, nullptr);
    if (!names || PLUGINstringToIlist(names, plugins) != 0) {
        ILISTdestroy(names);
        return -1;
    }
    ILISTstartSequence(names, 1);
    char* name;
    // A plug-in that cannot be added is reported by name and the loop goes on, so the result is 0
    // even when some, or all, of them failed.
    while (ILISTnextSequence(names, &name, nullptr))
        if (QVMpluginAdd(info, name, "QVM_PLUGINinit", "QVM_PLUGINdestroy") != 0)
            ERRraise(info->context->err, ENGINE_ERR_FILE_UNREADABLE, name);
    ILISTdestroy(names);
    return 0;
}

int QVMpluginInit(QvmPluginInfo* info, const char* plugins, const char* searchPath)
{
    if (!info || !info->context || !plugins || !searchPath)
        return -1;
    _QvmContext* context = info->context;
    if (context->plugins) {
        _QVMpluginDestroy(context);
        return -1;
    }
    int status = 0;
    auto* pool = new PluginPool(status, searchPath);
    // The constructor reports failure through status, and the object exists even then, so it has
    // to be deleted here.
    if (status != 0) {
        delete pool;
        return -1;
    }
    // Attached before the list is loaded, because QVMpluginAdd reaches the pool through the
    // context.
    context->plugins = pool;
    // Reached when the list itself could not be made or split; a single plug-in that fails to load
    // does not undo the pool.
    if (_QVMpluginAddList(info, plugins) != 0) {
        _QVMpluginDestroy(context);
        return -1;
    }
    return 0;
}

int QVMpluginSetDestroyCallback(QvmPluginInfo* info, QvmPluginDestroyProc callback)
{
    if (!info)
        return -1;
    // Replaces the earlier callback; null removes it.
    info->destroyCallback = callback;
    return 0;
}

QvmPluginDestroyProc QVMpluginInqDestroyCallback(QvmPluginInfo* info)
{
    return info ? info->destroyCallback : nullptr;
}
