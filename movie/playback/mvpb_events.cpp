// The queue of playback events: a ring of nodes that grows by ten when full and never shrinks.
// The main thread adds events, the application takes them; the descriptor of the queue's poll
// semaphore is readable while events are pending. No event is queued before the application
// has asked for the descriptor.

#include "movie/playback/mvpb.h"

#include "movie/mv_core.h"

#include <cerrno>
#include <ctime>
#include <new>

namespace {

struct MVeventNode {
    MVevent* event;
    MVeventNode* next;
    MVeventNode* prev;
};

MVeventNode* __mvEV_QueueHandle = nullptr;
MVeventNode* __mvEV_QueueFront = nullptr;
MVeventNode* __mvEV_QueueRear = nullptr;
int __mvEV_QueueTotalCount = 0;
std::atomic<int> __mvEV_QueueFreeCount {0};
const int __mvEV_QueueExpandSize = 10;
usema_t* __mvEV_QueueSem = nullptr;
int __mvEV_AppFD = 0;
usema_t* __mvEV_QueueLock = nullptr;
std::atomic<int> __mvEV_EventMask {MV_EVENT_MASK_STOP | MV_EVENT_MASK_ERROR};

MVeventNode* newNode()
{
    MVeventNode* node = new (std::nothrow) MVeventNode {nullptr, nullptr, nullptr};
    if (!node)
        return nullptr;
    node->event = new (std::nothrow) MVevent {};
    if (!node->event) {
        delete node;
        return nullptr;
    }
    return node;
}

// Ten new nodes linked in after `after` (or as a ring of their own); the first of them.
MVeventNode* __mvEV_AddNewEvents(MVeventNode* after)
{
    MVeventNode* first = nullptr;
    MVeventNode* last = nullptr;
    for (int i = 0; i < __mvEV_QueueExpandSize; i++) {
        MVeventNode* node = newNode();
        if (!node)
            break;
        if (last) {
            last->next = node;
            node->prev = last;
        } else {
            first = node;
        }
        last = node;
        __mvEV_QueueTotalCount++;
        __mvEV_QueueFreeCount++;
    }
    if (!first)
        return nullptr;
    MVeventNode* before = after ? after->next : first;
    MVeventNode* tail = after ? after : last;
    tail->next = first;
    first->prev = tail;
    last->next = before;
    before->prev = last;
    return first;
}

int pending()
{
    return __mvEV_QueueTotalCount - __mvEV_QueueFreeCount;
}

// The node for the next event: the one after the rear, or a new one when the ring is full.
MVeventNode* __mvEV_NextQueueEvent()
{
    if (__mvEV_QueueFreeCount > 0) {
        __mvEV_QueueRear = __mvEV_QueueRear->next;
    } else {
        MVeventNode* first = __mvEV_AddNewEvents(__mvEV_QueueRear);
        if (!first)
            return nullptr;
        __mvEV_QueueRear = first;
    }
    __mvEV_QueueFreeCount--;
    if (pending() == 1) {
        __mvEV_QueueFront = __mvEV_QueueRear;
        usvsema(__mvEV_QueueSem);
    }
    return __mvEV_QueueRear;
}

int typeOfBit(int bit)
{
    switch (bit) {
    case MV_EVENT_MASK_FRAME:
        return MV_EVENT_FRAME;
    case MV_EVENT_MASK_STOP:
        return MV_EVENT_STOP;
    case MV_EVENT_MASK_ERROR:
        return MV_EVENT_ERROR;
    default:
        return MV_EVENT_SLOW;
    }
}

// Whole milliseconds of the monotonic clock: the process clock's ticks are hundredths of a
// second, too coarse to tell when a frame came.
uint32_t eventTime()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(static_cast<unsigned long long>(t.tv_sec) * 1000 +
                                 static_cast<unsigned long long>(t.tv_nsec) / 1000000);
}

} // namespace

int __mvEV_CreateQueue()
{
    if (__mvEV_AppFD)
        return 0;
    usptr_t* arena = __mvPB_Arena();
    if (!arena)
        return -1;
    __mvEV_QueueLock = usnewsema(arena, 1);
    if (!__mvEV_QueueLock)
        return __mvFail(errno);
    if (__mvPB_NewPollSema(&__mvEV_QueueSem, &__mvEV_AppFD) != 0)
        return -1;
    __mvEV_QueueHandle = new (std::nothrow) MVeventNode {nullptr, nullptr, nullptr};
    MVeventNode* first = __mvEV_QueueHandle ? __mvEV_AddNewEvents(nullptr) : nullptr;
    if (!first)
        return __mvFail(ENOMEM);
    __mvEV_QueueHandle->next = first;
    __mvEV_QueueFront = __mvEV_QueueRear = first;
    return 0;
}

int __mvEV_SendEvent(MVplayback pb, int bit)
{
    if (!(__mvEV_EventMask & bit) || !__mvEV_AppFD)
        return 0;
    uint32_t time = eventTime();
    uspsema(__mvEV_QueueLock);
    MVeventNode* node = __mvEV_NextQueueEvent();
    if (!node) {
        usvsema(__mvEV_QueueLock);
        return -1;
    }
    MVevent* e = node->event;
    e->type = typeOfBit(bit);
    e->time = time;
    e->movie = pb->movie;
    e->frame = pb->displayedFrame;
    if (bit == MV_EVENT_MASK_ERROR)
        e->value = pb->errorCode;
    else if (bit == MV_EVENT_MASK_SLOW)
        e->value = 0;
    usvsema(__mvEV_QueueLock);
    return 0;
}

void __mvEV_DestroyEventQueue()
{
    __mvPB_FreePollSema(&__mvEV_QueueSem, &__mvEV_AppFD);
    if (__mvEV_QueueLock) {
        usfreesema(__mvEV_QueueLock, __mvPB_Arena());
        __mvEV_QueueLock = nullptr;
    }
}

void __mvEV_DestroyAllEvents()
{
    MVeventNode* first = __mvEV_QueueHandle ? __mvEV_QueueHandle->next : nullptr;
    for (int i = 0; first && i < __mvEV_QueueTotalCount; i++) {
        MVeventNode* next = first->next;
        delete first->event;
        delete first;
        first = next;
    }
    delete __mvEV_QueueHandle;
    __mvEV_QueueHandle = __mvEV_QueueFront = __mvEV_QueueRear = nullptr;
    __mvEV_QueueTotalCount = 0;
    __mvEV_QueueFreeCount = 0;
}

int mvGetEventFD(int* fd)
{
    if (__mvEV_CreateQueue() != 0)
        return -1;
    *fd = __mvEV_AppFD;
    return 0;
}

void mvSetSelectEvents(int mask)
{
    __mvEV_EventMask = mask;
}

int mvGetSelectEvents()
{
    return __mvEV_EventMask;
}

int mvPendingEvents()
{
    return __mvEV_QueueHandle ? pending() : 0;
}

int mvNextEvent(MVevent* event)
{
    if (__mvEV_CreateQueue() != 0)
        return -1;
    uspsema(__mvEV_QueueLock);
    if (pending() == 0) {
        usvsema(__mvEV_QueueLock);
        return -1;
    }
    *event = *__mvEV_QueueFront->event;
    __mvEV_QueueFreeCount++;
    if (pending() > 0)
        __mvEV_QueueFront = __mvEV_QueueFront->next;
    else
        uspsema(__mvEV_QueueSem);
    usvsema(__mvEV_QueueLock);
    return 0;
}

int mvPeekEvent(MVevent* event)
{
    if (__mvEV_CreateQueue() != 0)
        return -1;
    uspsema(__mvEV_QueueLock);
    bool any = pending() > 0;
    if (any)
        *event = *__mvEV_QueueFront->event;
    usvsema(__mvEV_QueueLock);
    return any ? 0 : -1;
}
