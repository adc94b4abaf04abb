// Reading EVENTLIST files through the tokenizer.
#include "engine/annot/his_private.h"

#include "engine/annot/markup.h"
#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/sgml/tok.h"

#include <stdlib.h>
#include <string.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace {

enum TextMode { TEXT_NONE, TEXT_TITLE, TEXT_COMMENT };

// State of one load. The event stays outside the list until its end tag, so title and comment are
// gathered here and a half-read event can be dropped. The four buffers belong to HISTload.
struct HistLoader {
    _Hist* list;
    const char* path;
    _HistEvent* event; // the EVENT being read
    TextMode mode;
    std::string title;
    std::string comment;
    bool hasComment;
    bool cut; // a text was longer than the file may hold
    char* keyword;
    char* text; // the element name of tags, the characters of data
    char* attrs;
    char* value;
};

// All attributes are decoded into the same value buffer, so each is pooled before the next is
// read. Null when the attribute is missing.
const char* pooledAttr(HistLoader* l, const char* name)
{
    return _HISTpool(l->list, MARKUPgetAttr(l->attrs, name, l->value, HIST_ATTRS_MAX));
}

// Gives back an event that never reached the list; does nothing when there is none.
void dropEvent(HistLoader* l)
{
    if (l->event)
        _HISTdelEvent(l->list, l->event);
    l->event = nullptr;
}

// An EVENT that starts before the previous one has ended discards the previous one, with its
// texts.
void startEvent(HistLoader* l)
{
    dropEvent(l);
    l->title.clear();
    l->comment.clear();
    l->hasComment = false;
    l->mode = TEXT_NONE;
    l->event = _HISTnewEvent(l->list);
    if (!l->event)
        return;
    // A missing or unreadable number becomes 0.
    l->event->genre = (HistEventGenre)MARKUPgetNumber(l->attrs, "genre", 0);
    l->event->time = MARKUPgetNumber(l->attrs, "time", 0);
}

// Only fields of the event are set, so LOCATION may stand before or after TITLE and COMMENT.
// Outside an event it is passed over.
void readLocation(HistLoader* l)
{
    if (!l->event)
        return;
    // A missing text reads as an empty one, as the file writes it.
    const char* empty = _HISTpool(l->list, "");
    const char* vbook = pooledAttr(l, "vbook");
    const char* book = pooledAttr(l, "book");
    const char* view = pooledAttr(l, "view");
    l->event->vbook = vbook ? vbook : empty;
    l->event->book = book ? book : empty;
    l->event->view = view ? view : empty;
    l->event->rev = (int)MARKUPgetNumber(l->attrs, "rev", 0);
    l->event->root = MARKUPgetNumber(l->attrs, "root", 0);
    l->event->element = MARKUPgetNumber(l->attrs, "element", 0);
}

void startText(HistLoader* l, TextMode mode)
{
    if (!l->event) {
        ERRraise(l->list->err, HIS_ERR_OUTSIDE_EVENT);
        return;
    }
    l->mode = mode;
    // Each TITLE or COMMENT element replaces what an earlier one of the event gave.
    if (mode == TEXT_TITLE)
        l->title.clear();
    if (mode == TEXT_COMMENT)
        l->comment.clear(), l->hasComment = false;
}

// Adds a piece of data to the text being read; data outside TITLE and COMMENT is ignored.
void takeText(HistLoader* l)
{
    if (l->mode == TEXT_NONE || !l->event)
        return;
    std::string& into = l->mode == TEXT_TITLE ? l->title : l->comment;
    // Set only once data arrives, so a COMMENT element that yields no data leaves the event's
    // comment null.
    if (l->mode == TEXT_COMMENT)
        l->hasComment = true;
    // The tokenizer may hand one text over in several pieces.
    size_t room = HIST_CONTENT_MAX - into.size();
    size_t length = strnlen(l->text, HIST_TEXT_MAX);
    // Keeps what still fits: with 1048570 bytes held the room is 6, so a piece of 10 adds its
    // first 6 and marks the cut. Later pieces find a room of 0 and add nothing.
    if (length > room)
        l->cut = true;
    into.append(l->text, length > room ? room : length);
}

void endEvent(HistLoader* l)
{
    if (!l->event)
        return;
    l->event->comment = l->hasComment ? _HISTpool(l->list, l->comment.c_str()) : nullptr;
    // Once the list has the event, the loader must forget it, or dropEvent below would recycle an
    // event in use. If the list refuses it, dropEvent takes it back.
    if (ILISTaddL(l->list->events, l->title.c_str(), l->event))
        l->event = nullptr;
    dropEvent(l);
}

void endElement(HistLoader* l)
{
    // Text after a TITLE or COMMENT ends is layout, not part of it.
    l->mode = TEXT_NONE;
    // Other end tags need no work beyond leaving the text mode.
    if (strcasecmp(l->text, "EVENT") == 0)
        endEvent(l);
}

void startTag(HistLoader* l)
{
    // The list takes the file's name even when it already had one, and an empty name when the file
    // gives none. Element names are compared without regard to case.
    if (strcasecmp(l->text, "EVENTLIST") == 0) {
        const char* name = pooledAttr(l, "name");
        l->list->name = name ? name : _HISTpool(l->list, "");
    } else if (strcasecmp(l->text, "EVENT") == 0) {
        startEvent(l);
    } else if (strcasecmp(l->text, "TITLE") == 0) {
        startText(l, TEXT_TITLE);
    } else if (strcasecmp(l->text, "COMMENT") == 0) {
        startText(l, TEXT_COMMENT);
    } else if (strcasecmp(l->text, "LOCATION") == 0) {
        readLocation(l);
    } else {
        ERRraise(l->list->err, HIS_ERR_UNKNOWN_ELEMENT, l->text);
    }
}

// Runs until the end of the document or a type of 0 or less, and passes each token on by its type.
// The buffers are overwritten by each call, so handlers copy what they keep.
void readTokens(HistLoader* l, _Tok* tok)
{
    int offset;
    for (;;) {
        int type = TOKnext(tok, l->keyword, l->text, l->attrs, &offset);
        if (type == TOKEN_EOD || type <= 0)
            return;
        if (type == TOKEN_START || type == TOKEN_EMPTY)
            startTag(l);
        else if (type == TOKEN_DATA)
            takeText(l);
        else if (type == TOKEN_END)
            endElement(l);
    }
}

int readFile(HistLoader* l)
{
    _Tok* tok = TOKnew(HIST_NAME_MAX, HIST_TEXT_MAX, HIST_ATTRS_MAX, 0);
    if (!tok || TOKopenDocument(tok, l->path) != 1) {
        TOKdestroy(tok);
        ERRraise(l->list->err, HIS_ERR_LIST_UNREADABLE, l->path);
        return 1;
    }
    TOKsetOption(tok, 1, 0);
    // Titles and comments keep their leading and trailing blanks as written.
    TOKsetOption(tok, 4, 0);
    TOKsetOption(tok, 5, 0);
    // LOCATION has no end tag in these files, so the tokenizer must be told that it is empty.
    TOKaddEmpty(tok, "LOCATION");
    readTokens(l, tok);
    // An event still held here never met its end tag. It is reported and then dropped, not added.
    // Neither this nor a cut text makes the load fail.
    if (l->event)
        ERRraise(l->list->err, HIS_ERR_EVENT_UNENDED);
    if (l->cut)
        ERRraise(l->list->err, HIS_ERR_TEXT_CUT, l->path);
    dropEvent(l);
    TOKcloseDocument(tok);
    TOKdestroy(tok);
    // The limit is applied once, after all events are in: 70 events read into an empty list with a
    // limit of 64 lose the first 6.
    HISTsetMaxSize(l->list, l->list->maxSize);
    return 0;
}

// Refuses null, a path that can't be examined and a directory; anything else passes.
bool isPlainFile(const char* path)
{
    struct stat st;
    return path && stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

} // namespace

int HISTload(_Hist* list, const char* path)
{
    if (!isPlainFile(path)) {
        ERRraise(list->err, ENGINE_ERR_FILE_UNREADABLE, path ? path : "");
        return 1;
    }
    HistLoader l {list,
                  path,
                  nullptr,
                  TEXT_NONE,
                  {},
                  {},
                  false,
                  false,
                  (char*)malloc(HIST_NAME_MAX),
                  (char*)malloc(HIST_TEXT_MAX),
                  (char*)malloc(HIST_ATTRS_MAX),
                  (char*)malloc(HIST_ATTRS_MAX)};
    // If one buffer couldn't be had, nothing is read and the result is 1. The calls to free below
    // accept null, so they serve both cases.
    int result = l.keyword && l.text && l.attrs && l.value ? readFile(&l) : 1;
    free(l.keyword);
    free(l.text);
    free(l.attrs);
    free(l.value);
    return result;
}
