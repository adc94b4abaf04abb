// Reading and changing the fields of one event, and the walk over the events.
#include "engine/annot/his_private.h"

#include "engine/base/ili.h"

// The title is kept by the list beside the event, not in _HistEvent, so it is asked of the list.
// Position 0 means "append" when inserting and names no event here, hence the test.
const char* HISTinqTitle(_Hist* list, int position)
{
    return position == 0 ? nullptr : ILISTinqNameN(list->events, position);
}

// Gives 0 when there is no event, which is also a valid genre; a caller who must tell them apart
// has to check the position first.
HistEventGenre HISTinqGenre(_Hist* list, int position)
{
    _HistEvent* event = _HISTeventAt(list, position);
    return event ? event->genre : 0;
}

// rev is written even when there is no event, and is then 0, so the caller never reads an old
// value.
const char* HISTinqBook(_Hist* list, int position, int* rev)
{
    _HistEvent* event = _HISTeventAt(list, position);
    if (rev)
        *rev = event ? event->rev : 0;
    return event ? event->book : nullptr;
}

const char* HISTinqVbook(_Hist* list, int position)
{
    _HistEvent* event = _HISTeventAt(list, position);
    return event ? event->vbook : nullptr;
}

// Null means either no such event or an event without a comment.
const char* HISTinqComment(_Hist* list, int position)
{
    _HistEvent* event = _HISTeventAt(list, position);
    return event ? event->comment : nullptr;
}

// As with HISTinqBook, the number is set in both cases: root becomes 0 when the position names no
// event.
const char* HISTinqView(_Hist* list, int position, long* root)
{
    _HistEvent* event = _HISTeventAt(list, position);
    if (root)
        *root = event ? event->root : 0;
    return event ? event->view : nullptr;
}

long HISTinqElement(_Hist* list, int position)
{
    _HistEvent* event = _HISTeventAt(list, position);
    return event ? event->element : 0;
}

// A missing event gives -1 and not 0, because 0 is what loading stores for an event without a
// time.
long HISTinqTimestamp(_Hist* list, int position)
{
    _HistEvent* event = _HISTeventAt(list, position);
    return event ? event->time : -1;
}

// _HISTeventAt screens out position 0 and positions without an event before the list is asked to
// rename.
int HISTsetTitle(_Hist* list, int position, const char* title)
{
    if (!_HISTeventAt(list, position))
        return HIST_NO_EVENT;
    return ILISTsetNameN(list->events, title, position) ? HIST_OK : HIST_NO_EVENT;
}

// A null comment removes the present one, since _HISTpool passes null through. The old text stays
// in the pool, so pointers handed out earlier remain good.
int HISTsetComment(_Hist* list, int position, const char* comment)
{
    _HistEvent* event = _HISTeventAt(list, position);
    if (!event)
        return HIST_NO_EVENT;
    event->comment = _HISTpool(list, comment);
    return HIST_OK;
}

int HISTsetVbook(_Hist* list, int position, const char* vbook)
{
    _HistEvent* event = _HISTeventAt(list, position);
    if (!event)
        return HIST_NO_EVENT;
    event->vbook = _HISTpool(list, vbook);
    return HIST_OK;
}

// Book and revision are replaced together; to change one, pass the present value of the other.
int HISTsetBook(_Hist* list, int position, const char* book, int rev)
{
    _HistEvent* event = _HISTeventAt(list, position);
    if (!event)
        return HIST_NO_EVENT;
    event->book = _HISTpool(list, book);
    event->rev = rev;
    return HIST_OK;
}

// The root belongs to the view, so both are set in one call.
int HISTsetView(_Hist* list, int position, const char* view, long root)
{
    _HistEvent* event = _HISTeventAt(list, position);
    if (!event)
        return HIST_NO_EVENT;
    event->view = _HISTpool(list, view);
    event->root = root;
    return HIST_OK;
}

// Neither the range of 0 to 31 nor the event mask is applied here; HISTinsertItem applies them to
// new events only.
int HISTsetGenre(_Hist* list, int position, HistEventGenre genre)
{
    _HistEvent* event = _HISTeventAt(list, position);
    if (!event)
        return HIST_NO_EVENT;
    event->genre = genre;
    return HIST_OK;
}

int HISTsetElement(_Hist* list, int position, long element)
{
    _HistEvent* event = _HISTeventAt(list, position);
    if (!event)
        return HIST_NO_EVENT;
    event->element = element;
    return HIST_OK;
}

int HISTsetTimestamp(_Hist* list, int position, long time)
{
    _HistEvent* event = _HISTeventAt(list, position);
    if (!event)
        return HIST_NO_EVENT;
    event->time = time;
    return HIST_OK;
}

// The place is kept in the list itself, so there is one walk at a time. HISTsave walks with the
// same cursor and ends a walk under way.
void HISTstartSeq(_Hist* list, int position)
{
    ILISTstartSequence(list->events, position);
}

// Call HISTstartSeq first. At the end it returns 0 and leaves the outputs alone. Outputs may be
// null when not wanted; the comment isn't among them and has to be read by position with
// HISTinqComment.
int HISTnextSeq(_Hist* list, const char** title, HistEventGenre* genre, const char** vbook,
                const char** book, int* rev, const char** view, long* root, long* element,
                long* time)
{
    char* name;
    void* data;
    if (!ILISTnextSequence(list->events, &name, &data))
        return 0;
    const _HistEvent* event = (const _HistEvent*)data;
    if (title)
        *title = name;
    if (genre)
        *genre = event->genre;
    if (vbook)
        *vbook = event->vbook;
    if (book)
        *book = event->book;
    if (rev)
        *rev = event->rev;
    if (view)
        *view = event->view;
    if (root)
        *root = event->root;
    if (element)
        *element = event->element;
    if (time)
        *time = event->time;
    return 1;
}
