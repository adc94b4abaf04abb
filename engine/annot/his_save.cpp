// Writing EVENTLIST files.
#include "engine/annot/his_private.h"

#include "engine/annot/markup.h"
#include "engine/base/err.h"
#include "platform/ostrel/savedoor.h"
#include "engine/base/ili.h"

#include <string.h>

namespace {

// Room for LOCATION's names and numbers beside its texts.
const size_t LOCATION_ATTRS_ROOM = 128;

// Tells whether an event stays within the loader's limits. A null text counts as length 0.
bool readsBackWhole(const char* title, const _HistEvent* event)
{
    // Attribute texts are measured in their written form, because the reader's limit applies to
    // the attribute list before decoding. With 128 bytes set aside, a total of 32638 passes and
    // 32639 is refused.
    size_t texts = MARKUPattrLength(event->vbook) + MARKUPattrLength(event->book) +
                   MARKUPattrLength(event->view);
    size_t titleLength = title ? strlen(title) : 0;
    size_t commentLength = event->comment ? strlen(event->comment) : 0;
    // Title and comment are measured unescaped, as the loader counts them after the references are
    // replaced. The limit itself is refused: 1048575 bytes pass, 1048576 don't.
    return texts + LOCATION_ATTRS_ROOM < HIST_ATTRS_MAX && titleLength < HIST_CONTENT_MAX &&
           commentLength < HIST_CONTENT_MAX;
}

// The "</>" closes whichever element is open. A null comment is written as an empty COMMENT
// element.
void putEvent(FILE* out, const char* title, const _HistEvent* event)
{
    fprintf(out, "\t<EVENT genre=%d time=%ld>\n\t\t<TITLE>", event->genre, event->time);
    MARKUPputData(out, title);
    fputs("</>\n\t\t<COMMENT>", out);
    MARKUPputData(out, event->comment);
    fputs("</>\n\t\t<LOCATION", out);
    MARKUPputNamedAttr(out, "vbook", event->vbook);
    MARKUPputNamedAttr(out, "book", event->book);
    fprintf(out, " rev=%d", event->rev);
    MARKUPputNamedAttr(out, "view", event->view);
    fprintf(out, " root=%ld element=%ld>\n\t</EVENT>\n", event->root, event->element);
}

// Moves the list's own cursor, so a walk begun with HISTstartSeq doesn't survive a save. Stops
// with 1 at the first event that is too long; earlier ones are already written, so the caller has
// to abandon the output.
int putEvents(_Hist* list, FILE* out)
{
    ILISTstartSequence(list->events, 1);
    char* title;
    void* data;
    while (ILISTnextSequence(list->events, &title, &data)) {
        const _HistEvent* event = (const _HistEvent*)data;
        if (!readsBackWhole(title, event))
            return 1;
        putEvent(out, title, event);
    }
    return 0;
}

} // namespace

int HISTsave(_Hist* list, const char* path, int folder)
{
    char why[SAVEDOOR_WHY_MAX];
    _SaveDoor* save = SAVEDOORopenAt(folder, path, SAVEDOOR_DOCUMENT, why, sizeof why);
    if (!save) {
        ERRraise(list->err, ENGINE_ERR_FILE_UNWRITABLE, why);
        return 1;
    }
    FILE* out = SAVEDOORstream(save);
    fputs("<EVENTLIST", out);
    MARKUPputNamedAttr(out, "name", list->name);
    fputs(">\n", out);
    int failed = putEvents(list, out);
    fputs("</EVENTLIST>\n", out);
    // Nothing filled in a reason for an event that was too long, so the message names the path;
    // the other two failures report the text in why.
    if (failed) {
        SAVEDOORabandon(save);
        ERRraise(list->err, ENGINE_ERR_FILE_UNWRITABLE, path);
        return 1;
    }
    if (SAVEDOORcommit(save, why, sizeof why) != 0) {
        ERRraise(list->err, ENGINE_ERR_FILE_UNWRITABLE, why);
        return 1;
    }
    return 0;
}
