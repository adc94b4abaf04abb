// Identifier maps: a doubly linked list behind a head node (key -1); the newest entry sits
// right behind the head, so it is found first. The playback threads look tracks up while the
// application opens and closes other movies, so every walk and change of a map holds one lock.

#include "movie/mv_core.h"

#include <mutex>
#include <new>

namespace {
std::mutex mapsLock;
} // namespace

int __mvM_Create(MVmap* out)
{
    MVmap head = new (std::nothrow) _MVmapNode {-1, nullptr, nullptr, nullptr};
    if (!head) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    *out = head;
    return 0;
}

int __mvM_Add(MVmap map, MVid key, void* value)
{
    std::lock_guard<std::mutex> hold(mapsLock);
    _MVmapNode* node = new (std::nothrow) _MVmapNode {key, value, map->next, map};
    if (!node) {
        __mvSetErrno(MV_ERR_NO_MEM);
        return -1;
    }
    if (map->next)
        map->next->prev = node;
    map->next = node;
    return 0;
}

namespace {
_MVmapNode* findNode(MVmap map, MVid key)
{
    for (_MVmapNode* n = map ? map->next : nullptr; n; n = n->next)
        if (n->key == key)
            return n;
    __mvSetErrno(MV_ERR_BAD_ID);
    return nullptr;
}
} // namespace

int __mvM_Find(MVmap map, MVid key, void** value)
{
    std::lock_guard<std::mutex> hold(mapsLock);
    _MVmapNode* n = findNode(map, key);
    if (!n)
        return -1;
    *value = n->value;
    return 0;
}

int __mvM_Remove(MVmap map, MVid key)
{
    std::lock_guard<std::mutex> hold(mapsLock);
    _MVmapNode* n = findNode(map, key);
    if (!n)
        return -1;
    n->prev->next = n->next;
    if (n->next)
        n->next->prev = n->prev;
    delete n;
    return 0;
}

void __mvM_Destroy(MVmap map)
{
    delete map;
}

namespace {
MVmap lazyMap(MVmap& map)
{
    std::lock_guard<std::mutex> hold(mapsLock);
    if (!map)
        __mvM_Create(&map);
    return map;
}
MVmap allMovies, allAudioTracks, allImageTracks;
} // namespace

MVmap __mvAllMoviesMap()
{
    return lazyMap(allMovies);
}

MVmap __mvAllAudioTracksMap()
{
    return lazyMap(allAudioTracks);
}

MVmap __mvAllImageTracksMap()
{
    return lazyMap(allImageTracks);
}
