// The list's life, its bounds and the adding and removing of events.
#include "engine/annot/his_private.h"

#include "engine/base/err.h"
#include "engine/base/fal.h"
#include "engine/base/ili.h"
#include "engine/base/stp.h"

#include <string.h>

namespace {

// Bit number genre of the mask decides: mask 8 records genre 3 (8 >> 3 is 1) but not genre 2 (8 >>
// 2 is 2, whose lowest bit is 0). The range test comes first because a shift by a negative count
// or by 32 is undefined.
bool genreRecorded(_Hist* list, HistEventGenre genre)
{
    return genre >= 0 && genre < 32 && ((unsigned)list->eventMask >> genre & 1u);
}

// Zero when the list couldn't take the event. Front and end have their own calls; so position 1
// also works on an empty list, where there is no event to insert before.
int place(_Hist* list, int position, const char* title, _HistEvent* event)
{
    if (position == 0)
        return ILISTaddL(list->events, title, event);
    if (position == 1)
        return ILISTaddF(list->events, title, event);
    return ILISTaddN(list->events, title, event, position);
}

} // namespace

// Null stays null here, unlike the list's name, so that an event can lack a text such as its
// comment.
const char* _HISTpool(_Hist* list, const char* text)
{
    return text ? STRPOOLadd(list->pool, text, nullptr) : nullptr;
}

// Takes an event from the free list before turning to the arena. The old fields are cleared, or a
// reused event would show the comment of a deleted one.
_HistEvent* _HISTnewEvent(_Hist* list)
{
    _HistEvent* event = list->freeItems;
    if (event) {
        list->freeItems = event->nextFree;
        memset(event, 0, sizeof *event);
        return event;
    }
    return (_HistEvent*)FALLOCalloc(list->arena, (int)sizeof(_HistEvent), 1);
}

// The event must already be out of the list, or never have been in it. Its memory returns to the
// arena only with HISTdestroy.
void _HISTdelEvent(_Hist* list, _HistEvent* event)
{
    event->nextFree = list->freeItems;
    list->freeItems = event;
}

_HistEvent* _HISTeventAt(_Hist* list, int position)
{
    return position == 0 ? nullptr : (_HistEvent*)ILISTinqDataN(list->events, position);
}

_Hist* HISTnew(const char* name)
{
    _Falloc* arena = FALLOCnew();
    _Hist* list = arena ? (_Hist*)FALLOCalloc(arena, (int)sizeof(_Hist), 1) : nullptr;
    if (!list) {
        FALLOCdestroy(arena);
        return nullptr;
    }
    list->arena = arena;
    list->pool = STRPOOLnew(4);
    list->events = ILISTnew(0, 1, nullptr, nullptr);
    list->err = ERRnew("Hist");
    if (!list->pool || !list->events) {
        HISTdestroy(list);
        return nullptr;
    }
    list->name = STRPOOLadd(list->pool, name ? name : "", nullptr);
    list->maxSize = HIST_DEFAULT_MAX_SIZE;
    list->eventMask = ~0;
    return list;
}

// The list structure lies in its own arena, so that is destroyed last. HISTnew also comes here
// when the pool or the events couldn't be made.
void HISTdestroy(_Hist* list)
{
    if (!list)
        return;
    ERRdestroy(list->err);
    ILISTdestroy(list->events);
    STRPOOLdestroy(list->pool);
    FALLOCdestroy(list->arena);
}

const char* HISTsetName(_Hist* list, const char* name)
{
    return list->name = STRPOOLadd(list->pool, name ? name : "", nullptr);
}

const char* HISTinqName(_Hist* list)
{
    return list->name ? list->name : "";
}
void HISTsetEventMask(_Hist* list, int mask)
{
    list->eventMask = mask;
}
int HISTinqSize(_Hist* list)
{
    return ILISTinqPosnL(list->events);
}
int HISTinqMaxSize(_Hist* list)
{
    return list->maxSize;
}
_Ilist* HISTinqIlist(_Hist* list)
{
    return list->events;
}

// A negative n counts as 0, which empties the list. With five events and n = 3, the event at
// position 1 is deleted twice and the last three remain. Inserting and loading call this with the
// present limit to trim.
int HISTsetMaxSize(_Hist* list, int n)
{
    list->maxSize = n < 0 ? 0 : n;
    while (HISTinqSize(list) > list->maxSize)
        HISTdeleteItem(list, 1);
    return HISTinqSize(list);
}

int HISTinsertItem(_Hist* list, int position, const char* title, HistEventGenre genre,
                   const char* vbook, const char* book, int rev, const char* view, long root,
                   long element, long time)
{
    int size = HISTinqSize(list);
    // With three events, -3 to 3 is accepted and 4 is refused. Position 1 is let through apart,
    // since on an empty list it exceeds the size yet is a valid place.
    if ((position > size || -position > size) && position != 1)
        return HIST_NO_EVENT;
    if (!genreRecorded(list, genre))
        return HIST_GENRE_OFF;
    _HistEvent* event = _HISTnewEvent(list);
    if (!event)
        return HIST_NO_RECORD;
    event->book = _HISTpool(list, book);
    event->vbook = _HISTpool(list, vbook);
    event->view = _HISTpool(list, view);
    event->genre = genre;
    event->rev = rev;
    event->root = root;
    event->element = element;
    event->time = time;
    // A refused event goes back to the free list, as nothing else refers to it.
    if (!place(list, position, title, event)) {
        _HISTdelEvent(list, event);
        return HIST_NO_RECORD;
    }
    // Trimming follows the insertion: at a limit of 64, appending a 65th event removes the one at
    // the front.
    HISTsetMaxSize(list, list->maxSize);
    return HIST_OK;
}

int HISTdeleteItem(_Hist* list, int position)
{
    // The event is fetched before it is unlinked, because afterwards the position would name its
    // neighbour or nothing.
    _HistEvent* event = _HISTeventAt(list, position);
    if (!event || !ILISTdelN(list->events, position))
        return HIST_NO_EVENT;
    _HISTdelEvent(list, event);
    return HIST_OK;
}

// Events go one by one so that each reaches the free list for reuse. Name, limit and mask are
// kept.
int HISTclear(_Hist* list)
{
    while (HISTinqSize(list) > 0)
        HISTdeleteItem(list, 1);
    return HIST_OK;
}
