// Entity records, the stack of open entities and the buffered reading of their text.
#include <string.h>
#include "engine/base/os.h"
#include "engine/base/strfn.h"
#include "engine/sgml/tokpriv.h"

// Keeps entity definitions in two pools and reads the text of open entities through a stack of
// frames, the innermost on top. A definition becomes a record, and opening it pushes a frame that
// serves first the opening delimiters, then the file or literal text, then the closing delimiters.
// Reading, peeking and pushing back share the top frame's buffer, cursor and count of available
// bytes, with a zero byte after the unread text. Records must outlive the frames that point to
// them, so entities are closed before their pool is freed.
enum {
    FRAME_BUFFER = TOK_FRAME_BUFFER,
    ENTITY_READ_AHEAD = 64 << 10,
    RELOAD_MAX = TOK_RELOAD_MAX,
    PEEK_MAX = TOK_PEEK_MAX,
    CTRL_Z = TOK_CTRL_Z
};

static _Strpool* entPool(_Tok* tok, int kind)
{
    // Kinds P and S share one pool, so a special name such as #DOCUMENT is looked up among the
    // parameter entities; any other kind goes to the general pool.
    return (kind == 'P' || kind == 'S') ? tok->paramEntities : tok->generalEntities;
}

static char* pooled(_Tok* tok, const char* s)
{
    return s ? STRPOOLadd(tok->strings, s, TOK_MARK) : nullptr;
}

static bool externalType(int type)
{
    return type == SDCL_SYSTEM || type == SDCL_PUBLIC || type == SDCL_NDATA || type == SDCL_SUBDOC;
}

// An unknown name falls back to the pool's #DEFAULT record, so the record returned may bear
// another name than the one asked for. Null comes back only when neither exists.
_TokEntity* _TOKfindEntity(_Tok* tok, const char* name, int kind)
{
    _Strpool* pool = entPool(tok, kind);
    _TokEntity* ent = (_TokEntity*)STRPOOLfind(pool, name);
    if (!ent)
        ent = (_TokEntity*)STRPOOLfind(pool, "#DEFAULT");
    return ent;
}

// The folder of the innermost open file, where identifiers declared in it are relative to.
static char* declaringDir(_Tok* tok)
{
    for (TokFrame* f = tok->entityStack; f; f = f->outer) {
        // Tested before the path: for the outermost frame, a document base set on the handle takes
        // precedence over the folder of the document file itself.
        if (!f->outer && tok->documentBase)
            return tok->documentBase;
        // Entities with literal text have no path; the search goes on outwards to the file that
        // holds the reference.
        if (!f->path)
            continue;
        const char* slash = strrchr(f->path, '/');
        if (!slash)
            return nullptr;
        char* dir = strmake(f->path);
        if (!dir)
            return nullptr;
        // Cuts at the last slash: /docs/a/b.sgm gives /docs/a. The pooled copy belongs to the
        // string pool, so entity records that hold it never free it.
        dir[slash - f->path] = 0;
        char* pooledDir = pooled(tok, dir);
        OSfree(dir);
        return pooledDir;
    }
    return nullptr;
}

int TOK_ENTdefine(_Tok* tok, const char* name, const char* notation, const char* publicId,
                  const char* text, int type, int kind)
{
    if (!tok) {
        ERRraise(nullptr, TOK_ERR_NO_TOKENIZER);
        return 0;
    }
    _Strpool* pool = entPool(tok, kind);
    if (!pool) {
        ERRraise(tok->err, TOK_ERR_NO_ENTITY_POOL);
        return 0;
    }
    if (!name || !text) {
        ERRraise(tok->err, TOK_ERR_BAD_ARGUMENT);
        return 0;
    }
    _TokEntity* old = (_TokEntity*)STRPOOLfind(pool, name);
    // The first definition of an ordinary entity holds, and a later one is ignored but still
    // counts as success. Only kind S goes on to be redefined.
    if (old && kind != 'S')
        return 1;
    // A special entity is redefined in place: a frame may still be reading the old definition.
    _TokEntity* rec = old ? old : (_TokEntity*)OScalloc(sizeof(_TokEntity));
    if (!rec) {
        ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOK_ENTdefine");
        return 0;
    }
    if (_TOKopt(tok, 16)) {
        char* folded = strmake(name);
        if (folded)
            _TOKfold(tok, folded);
        rec->name = pooled(tok, folded ? folded : name);
        OSfree(folded);
    } else {
        rec->name = pooled(tok, name);
    }
    rec->text = pooled(tok, text);
    rec->notation = pooled(tok, notation);
    rec->publicId = pooled(tok, publicId);
    rec->type = type;
    rec->kind = (char)kind;
    // A public identifier or a non-empty notation makes the entity external whatever its type, so
    // opening it looks for a file instead of reading the text as content.
    rec->external = externalType(type) || publicId || (notation && *notation);
    // Taken now, while the declaring file is still on the stack; by the time the entity is
    // referenced, other files may be open.
    rec->baseDir = rec->external ? declaringDir(tok) : nullptr;
    STRPOOLadd(pool, name, rec);
    return 1;
}

// Two delimiter strings joined into the frame buffer, cut to it. Every entity opened and
// exhausted comes here, most with two empty strings, so no formatting is done.
static void joinDelims(char* buf, const char* first, const char* second)
{
    int n = 0;
    const char* parts[2] = {first, second};
    for (const char* s : parts)
        for (; *s && n < FRAME_BUFFER - 1; s++)
            buf[n++] = *s;
    buf[n] = 0;
}

// The delimiters that open a bracketed entity, and those that close it when its text is
// exhausted; a delimiter set by the reader is cut to the buffer.
static void openingDelims(_Tok* tok, int type, char* buf)
{
    const char* first = type == SDCL_ENDTAG                  ? tok->delimStrings[DL_ETAGO]
                        : type == SDCL_STARTTAG              ? tok->delimStrings[DL_STAGO]
                        : type == SDCL_MD || type == SDCL_MS ? tok->delimStrings[DL_MDO]
                                                             : "";
    // With the reference delimiters a marked section opens with "<!" and "[", giving "<![". The
    // text of the entity then follows directly.
    joinDelims(buf, first, type == SDCL_MS ? tok->delimStrings[DL_DSO] : "");
}

static void closingDelims(_Tok* tok, int type, char* buf)
{
    const char* first = type == SDCL_ENDTAG || type == SDCL_STARTTAG ? tok->delimStrings[DL_TAGC]
                        : type == SDCL_MD                            ? tok->delimStrings[DL_MDC]
                        : type == SDCL_MS                            ? tok->delimStrings[DL_MSC]
                                                                     : "";
    // The counterpart for a marked section is "]]" and ">", giving "]]>".
    joinDelims(buf, first, type == SDCL_MS ? tok->delimStrings[DL_MDC] : "");
}

// Only the delimiters go into the buffer here; the entity's own text arrives with the first
// reload. Most types have no delimiters, which leaves the buffer empty and available at 0.
static void preload(_Tok* tok, TokFrame* f)
{
    openingDelims(tok, f->entity->type, f->buffer);
    f->cursor = f->buffer;
    f->available = (int32_t)strlen(f->buffer);
}

// Names are unique within a pool, so the record tells the entity.
static bool alreadyOpen(_Tok* tok, _TokEntity* ent)
{
    for (TokFrame* f = tok->entityStack; f; f = f->outer)
        if (f->entity == ent)
            return true;
    return false;
}

// The copy takes its name when the entity is done with.
static void saveCopy(_Tok* tok, TokFrame* f)
{
    char why[SAVEDOOR_WHY_MAX];
    const char* path = f->copyPath ? f->copyPath : "";
    if (f->copySave && SAVEDOORcommit(f->copySave, why, sizeof why) != 0)
        ERRraise(tok->err, TOK_ERR_COPY_NOT_CREATED, path, SAVEDOORreason(why, path));
    f->copySave = nullptr;
    f->copy = nullptr;
    OSfree(f->copyPath);
}

static void freeFrame(_Tok* tok, TokFrame* f)
{
    // The stream is closed before its read-ahead buffer is freed, because setvbuf leaves the
    // stream using that memory until fclose. The caller must have unlinked the frame already, or
    // never have linked it.
    if (f->input)
        fclose(f->input);
    OSfree(f->readAhead);
    saveCopy(tok, f);
    OSfree(f->buffer);
    OSfree(f->path);
    OSfree(f);
}

// Opens the file of an external entity, and its copy in the save directory.
static int openExternal(_Tok* tok, TokFrame* f)
{
    char* path = _TOKtakeScratch(tok);
    if (!path)
        return 0;
    int ok = _TOKfindEntityFile(tok, f->entity, path, tok->bufferSize, 0);
    if (!ok) {
        ERRraise(tok->err, TOK_ERR_ENTITY_FILE_NOT_FOUND, f->entity->name);
        // The second search runs with its last argument set and its result is ignored, so the open
        // fails whatever it finds.
        _TOKfindEntityFile(tok, f->entity, path, tok->bufferSize, 1);
    } else {
        f->input = _TOKopenInput(tok, path, f->entity->name);
        // The frame takes a few hundred bytes at a time; the stream reads ahead in large pieces, so
        // that a document costs a read call per 64 KB rather than per 4 KB.
        if (f->input && (f->readAhead = (char*)OSmalloc(ENTITY_READ_AHEAD)))
            setvbuf(f->input, f->readAhead, _IOFBF, ENTITY_READ_AHEAD);
        // A file that the search found but that cannot be read fails the open.
        ok = f->input != nullptr;
    }
    // Only the first entity that could not be opened is remembered; later failures leave its name
    // and system identifier in place.
    if (!ok && !tok->missingEntity) {
        tok->missingEntity = pooled(tok, f->entity->name);
        tok->missingSystemId = pooled(tok, f->entity->text);
    }
    if (ok) {
        // The path is copied because the scratch buffer is reused below for the name of the saved
        // copy and then given back.
        f->path = strmake(path);
        fseek(f->input, 0, SEEK_END);
        f->length = (int32_t)ftell(f->input);
        fseek(f->input, 0, SEEK_SET);
    }
    if (ok && tok->saveDir) {
        // An entity named by a public identifier alone is copied under the name of the file
        // it was found in.
        const char* named = f->entity->text && *f->entity->text ? f->entity->text : f->path;
        const char* base = strrchr(named, '/');
        // Only the last path component is kept: ents/ch1.sgm with the save directory out is copied
        // to out/ch1.sgm. A copy that cannot be created is reported but does not fail the open.
        base = base ? base + 1 : named;
        snprintf(path, tok->bufferSize, "%s/%s", tok->saveDir, base);
        char why[SAVEDOOR_WHY_MAX];
        f->copySave = SAVEDOORopen(path, SAVEDOOR_DOCUMENT, why, sizeof why);
        f->copy = f->copySave ? SAVEDOORstream(f->copySave) : nullptr;
        f->copyPath = f->copySave ? strmake(path) : nullptr;
        if (!f->copySave)
            ERRraise(tok->err, TOK_ERR_COPY_NOT_CREATED, path, SAVEDOORreason(why, path));
    }
    _TOKgiveScratch(tok, path);
    return ok;
}

// A known record skips the look-up by name. The report flag silences undefined, recursive and
// out-of-memory messages, but a file that is not found or nesting that is too deep is told
// regardless. Returns 1 with the new frame on top, or 0 with the stack as it was.
int TOK_ENTopen(_Tok* tok, const char* name, int kind, _TokEntity* known, char report)
{
    if (!tok) {
        ERRraise(nullptr, TOK_ERR_NO_TOKENIZER);
        return 0;
    }
    _TokEntity* ent = known ? known : (name ? _TOKfindEntity(tok, name, kind) : nullptr);
    if (!ent) {
        if (report)
            ERRraise(tok->err, TOK_ERR_ENTITY_UNDEFINED, name ? name : "");
        return 0;
    }
    // An entity that refers to itself, directly or through others, would otherwise push frames
    // until the depth limit.
    if (alreadyOpen(tok, ent)) {
        if (report)
            TOKERR(tok, "9.4", TOK_ERR_ENTITY_RECURSIVE, ent->name);
        return 0;
    }
    if (tok->entityDepth >= INT16_MAX) {
        ERRraise(tok->err, TOK_ERR_ENTITY_DEPTH, (int)tok->entityDepth);
        return 0;
    }
    TokFrame* f = (TokFrame*)OScalloc(sizeof(TokFrame));
    if (!f) {
        if (report)
            ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOK_ENTopen.1");
        return 0;
    }
    f->entity = ent;
    if (ent->external) {
        if (!openExternal(tok, f)) {
            freeFrame(tok, f);
            return 0;
        }
    } else {
        f->length = (int32_t)strlen(ent->text);
    }
    f->buffer = (char*)OSmalloc(FRAME_BUFFER);
    if (!f->buffer) {
        if (report)
            ERRraise(tok->err, TOK_ERR_OUT_OF_MEMORY, "_TOK_ENTopen.2");
        freeFrame(tok, f);
        return 0;
    }
    // The frame is linked only after the file and the buffer are there, so each failure above can
    // free it without touching the stack or the depth.
    f->outer = tok->entityStack;
    tok->entityStack = f;
    tok->entityDepth++;
    preload(tok, f);
    f->line = 1;
    // The mode pushed here is popped by TOK_ENTclose under the same name test; the two must change
    // together.
    if (strcmp(ent->name, "#DTD") == 0)
        _TOKpushMode(tok, MODE_DS);
    return 1;
}

// Returns 0 when nothing is open, which is what ends the loop in TOK_ENTcloseAll. Pointers to the
// old top frame are invalid afterwards.
int TOK_ENTclose(_Tok* tok)
{
    if (!tok || !tok->entityStack)
        return 0;
    TokFrame* f = tok->entityStack;
    if (strcmp(f->entity->name, "#DTD") == 0)
        _TOKpopMode(tok);
    tok->entityStack = f->outer;
    freeFrame(tok, f);
    tok->entityDepth--;
    if (tok->entityDepth < 0)
        ERRraise(tok->err, TOK_ERR_ENTITY_DEPTH, (int)tok->entityDepth);
    return 1;
}

int TOK_ENTcloseAll(_Tok* tok)
{
    while (TOK_ENTclose(tok)) { }
    return 1;
}

// Kind S lets a later call replace the path in the existing #DOCUMENT record. The system type
// makes the text a file to find, not content to read.
int TOK_ENTnew(_Tok* tok, const char* path)
{
    if (!TOK_ENTdefine(tok, "#DOCUMENT", nullptr, nullptr, path, SDCL_SYSTEM, 'S'))
        return 0;
    return TOK_ENTopen(tok, "#DOCUMENT", 'S', nullptr, 0);
}

// Frees the records but not their strings, which live in the handle's string pool. The pool itself
// is destroyed too, so the caller must clear its own pointer, as TOK_ENTdestroy does.
void _TOKfreeEntities(_Tok* tok, _Strpool* pool)
{
    char* key;
    void* rec;
    STRPOOLstartSeq(pool);
    while (STRPOOLnextSeq(pool, &key, &rec)) {
        if ((uintptr_t)rec == 1)
            ERRraise(tok->err, TOK_ERR_MARKER_AMONG_RECORDS);
        else
            OSfree(rec);
    }
    STRPOOLdestroy(pool);
}

int TOK_ENTdestroy(_Tok* tok)
{
    if (!tok || !tok->generalEntities)
        return 0;
    _TOKfreeEntities(tok, tok->generalEntities);
    tok->generalEntities = nullptr;
    return 1;
}

int TOKwritePI(_Tok* tok, const char* text)
{
    if (!tok || !tok->entityStack || !text || !*text || !tok->copyEcho || !tok->saveDir ||
        !tok->entityStack->copy)
        return 0;
    // A closing delimiter inside the text would end the instruction early when the copy is read
    // again.
    if (strstr(text, tok->delimStrings[DL_PIC])) {
        ERRraise(tok->err, TOK_ERR_PI_HOLDS_TAGC);
        return 0;
    }
    // Goes only to the innermost entity's saved copy, not to the input being read. With the
    // reference delimiters the text x is written as <?JQR:x>.
    fprintf(tok->entityStack->copy, "%sJQR:%s%s", tok->delimStrings[DL_PIO], text,
            tok->delimStrings[DL_PIC]);
    return 1;
}

// Each output may be null, but a name buffer must hold 256 bytes. With nothing open the name is
// empty and the numbers are 0.
int TOK_ENTinqLoc(_Tok* tok, char* name, int* chars, int* line)
{
    TokFrame* f = tok ? tok->entityStack : nullptr;
    if (name)
        _TOKcopy(name, f ? f->entity->name : "", 256);
    if (chars)
        *chars = f ? f->chars : 0;
    if (line)
        *line = f ? f->line : 0;
    return f ? f->line : 0;
}

int TOK_ENTinqLen(_Tok* tok)
{
    return tok && tok->entityStack ? tok->entityStack->length : 0;
}
int TOK_ENTinqTotalSize(_Tok* tok)
{
    // Counts characters read from all entities, delimiters included, less those pushed back.
    return tok ? tok->totalChars : 0;
}
int TOK_ENTinqDepth(_Tok* tok)
{
    return tok ? tok->entityDepth : 0;
}

char* TOK_ENTtype2Name(_Tok* tok, int code, char* dst)
{
    if (!tok || !dst)
        return nullptr;
    // The destination must have room for 64 bytes.
    return SDCLcore(tok->reservedNames, code, dst, 64);
}
char* TOK_ENTtype2Descr(_Tok* tok, int code, char* dst)
{
    return TOK_ENTtype2Name(tok, code, dst);
}

int TOK_ENTdump(_Tok* tok)
{
    if (!tok || !tok->generalEntities || !tok->paramEntities)
        return 0;
    _Strpool* pools[2] = {tok->paramEntities, tok->generalEntities};
    for (_Strpool* pool : pools) {
        char* key;
        void* rec;
        STRPOOLstartSeq(pool);
        while (STRPOOLnextSeq(pool, &key, &rec))
            if (rec)
                ERRraise(tok->err, TOK_ERR_ATTRIBUTE_TRACE, pool == tok->paramEntities ? "%" : " ",
                         key, ((_TokEntity*)rec)->text);
    }
    return 1;
}

// Checks that the depth counter equals the number of linked frames: after stepping outwards depth
// times, the walk must land exactly on null.
int TOK_ENTsanity(_Tok* tok)
{
    if (!tok)
        return 0;
    TokFrame* f = tok->entityStack;
    for (int i = 0; i < tok->entityDepth; i++, f = f->outer) {
        if (!f) {
            ERRraise(tok->err, TOK_ERR_FEWER_FRAMES);
            return 0;
        }
    }
    if (f) {
        ERRraise(tok->err, TOK_ERR_MORE_FRAMES);
        return 0;
    }
    return 1;
}

// Reading.

// A control-Z followed only by control-Zs and separators up to the end of the file ends the
// input; the file position is kept when it does not.
static bool ctrlZEnds(_Tok* tok, TokFrame* f, const char* from)
{
    if (!f->input)
        return false;
    // The unread buffer is checked before the file, since the file position already lies past it.
    // An entity without a file never gets here, so its control-Z is plain data.
    for (const char* p = from; *p; p++)
        if (*p != CTRL_Z && !_TOKis(tok, (unsigned char)*p, DV_SEPARATOR))
            return false;
    long pos = ftell(f->input);
    int ch;
    while ((ch = fgetc(f->input)) != EOF) {
        if (ch != CTRL_Z && !_TOKis(tok, ch, DV_SEPARATOR)) {
            fseek(f->input, pos, SEEK_SET);
            return false;
        }
    }
    // The file is left at its end here, so no later reload brings in the trailing bytes.
    return true;
}

static void reload(_Tok* tok, TokFrame* f)
{
    // The count must match the length of the zero-terminated unread text; when they differ, the
    // text wins.
    int len = (int)strlen(f->cursor);
    if (len != f->available) {
        ERRraise(tok->err, TOK_ERR_INPUT_OUT_OF_STEP, len, f->available);
        f->available = len;
    }
    // Moves the unread text and its zero byte to the front. Characters already read are
    // overwritten, so _TOKprevChars cannot look back past a reload.
    memmove(f->buffer, f->cursor, len + 1);
    f->cursor = f->buffer;
    int room = FRAME_BUFFER - 1 - f->available;
    if (room > RELOAD_MAX)
        room = RELOAD_MAX;
    if (room <= 0) {
        ERRraise(tok->err, TOK_ERR_INPUT_NO_ROOM, room);
        return;
    }
    char* end = f->buffer + f->available;
    int got = 0;
    if (f->input) {
        got = (int)fread(end, 1, room, f->input);
        // Every byte of the document passes here: the search for NULs runs a word at a time.
        for (char* nul = (char*)memchr(end, 0, got); nul;
             nul = (char*)memchr(nul + 1, 0, got - (nul + 1 - end))) {
            // The file position after the read, less the bytes read, plus the index gives the
            // offset: at position 500 after reading 200 bytes, a NUL at index 30 lies at 330. A
            // negative value means none was met yet.
            if (tok->firstNul < 0)
                tok->firstNul = (long long)ftell(f->input) - got + (nul - end);
            // The NUL is replaced by the space character, because a zero byte inside the buffer
            // would cut the text short for strlen above.
            ERRraise(tok->err, TOK_ERR_NUL_CHARACTER);
            *nul = tok->spaceChar;
        }
    } else if (f->textOffset < f->length) {
        got = f->length - f->textOffset;
        if (got > room)
            got = room;
        memcpy(end, f->entity->text + f->textOffset, got);
        f->textOffset += got;
    }
    end[got] = 0;
    f->available += got;
    // Closing delimiters come only when buffer and source are both used up, and the flag lets them
    // come once; after that an empty reload means the entity has ended.
    if (f->available == 0 && !f->endDelimsAdded) {
        f->endDelimsAdded = 1;
        closingDelims(tok, f->entity->type, f->buffer);
        f->available = (int32_t)strlen(f->buffer);
    }
}

// Returns the next character, -2 when an inner entity ended and was closed, or -1 at the end of
// the outermost one, which stays open. After -2 the caller reads on in the outer entity by calling
// again.
int _TOKnextcharRefill(_Tok* tok)
{
    TokFrame* f = tok->entityStack;
    if (!f)
        return -1;
    if (f->available <= 0)
        reload(tok, f);
    if (f->available > 0) {
        int ch = (unsigned char)*f->cursor;
        if (ch != CTRL_Z || !ctrlZEnds(tok, f, f->cursor)) {
            f->cursor++;
            f->available--;
            f->chars++;
            tok->totalChars++;
            if (ch == '\n')
                f->line++;
            // A character pushed back was handled for the copy when first read; counting it off
            // here keeps it from being written twice.
            if (f->ungotCount > 0)
                f->ungotCount--;
            else if (tok->copyEcho && tok->saveDir && f->copy)
                fputc(ch, f->copy);
            return ch;
        }
        // Reached when a control-Z ends the input: what remains in the buffer is dropped, so the
        // frame counts as exhausted.
        f->cursor[0] = 0;
        f->available = 0;
    }
    if (tok->entityDepth > 1) {
        TOK_ENTclose(tok);
        return -2;
    }
    return -1;
}

// Undoes one _TOKnextcharRefill, line and character counts included. The end codes -1 and -2 are
// refused, so a caller may hand back whatever it read.
int _TOKungetchar(_Tok* tok, int ch)
{
    TokFrame* f = tok->entityStack;
    if (!f || ch < 0)
        return 0;
    if (f->cursor < f->buffer) {
        ERRraise(tok->err, TOK_ERR_CURSOR_BEFORE_BUFFER);
        f->cursor = f->buffer;
    }
    // Usually the byte before the cursor is simply overwritten. Just after a reload there is none,
    // and the unread text shifts up by one, zero byte included, if the buffer has room.
    if (f->cursor > f->buffer) {
        *--f->cursor = (char)ch;
    } else {
        if (f->available >= FRAME_BUFFER - 1) {
            ERRraise(tok->err, TOK_ERR_NO_PUSHBACK_ROOM);
            return 0;
        }
        memmove(f->buffer + 1, f->buffer, f->available + 1);
        f->buffer[0] = (char)ch;
    }
    if (ch == '\n')
        f->line--;
    f->chars--;
    f->available++;
    tok->totalChars--;
    f->ungotCount++;
    return 1;
}

// Position 1 is the next character. Nothing is consumed or closed: -2 only tells that the inner
// entity ends before that position, and -1 that the outermost does or that the argument is bad.
int _TOKpeekCharRefill(_Tok* tok, int n)
{
    if (n < 1 || n > PEEK_MAX) {
        ERRraise(tok->err, TOK_ERR_BAD_ARGUMENT);
        return -1;
    }
    TokFrame* f = tok->entityStack;
    if (!f)
        return -1;
    if (f->available < n)
        reload(tok, f);
    if (f->available >= n) {
        int ch = (unsigned char)f->cursor[n - 1];
        if (ch != CTRL_Z || !ctrlZEnds(tok, f, f->cursor + n - 1))
            return ch;
    }
    return tok->entityDepth > 1 ? -2 : -1;
}

int _TOKpeekCompare(const unsigned char* table, _Tok* tok, const char* s)
{
    // Offset 1 starts the comparison at the next unread character.
    return _TOKpeekCompareOffset(table, tok, s, 1);
}

// Compares as far as the first difference, reloading only when the text runs short.
int _TOKpeekCompareOffset(const unsigned char* table, _Tok* tok, const char* s, int offset)
{
    // Only 0 means a match. The result -1 stands for a smaller character, but also for a bad
    // argument or text that ends first; the comparison does not go on into the outer entity.
    if (offset < 1) {
        ERRraise(tok->err, TOK_ERR_BAD_ARGUMENT);
        return -1;
    }
    TokFrame* f = tok->entityStack;
    if (!f || !s)
        return -1;
    for (int i = 0, at = offset - 1; s[i]; i++, at++) {
        if (at >= f->available) {
            // A reload keeps the unread text and moves the cursor with it, so the index relative
            // to the cursor stays valid.
            reload(tok, f);
            if (at >= f->available)
                return -1;
        }
        unsigned char a = (unsigned char)f->cursor[at], b = (unsigned char)s[i];
        // The table maps both sides before they are compared; without one the bytes must be equal.
        if (table) {
            a = table[a];
            b = table[b];
        }
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

char* _TOKprevChars(_Tok* tok, char* dst, int len)
{
    dst[0] = 0;
    TokFrame* f = tok->entityStack;
    if (!f || len <= 0)
        return dst;
    // Limited by what the buffer still holds before the cursor and by the room for the zero byte:
    // with 5 characters read and a length of 4, the last 3 are copied.
    int n = (int)(f->cursor - f->buffer);
    if (n > len - 1)
        n = len - 1;
    memcpy(dst, f->cursor - n, n);
    dst[n] = 0;
    return dst;
}

// Copies only what is buffered already, without a reload, so the result may be shorter than the
// text that is left.
char* _TOKnextChars(_Tok* tok, char* dst, int len)
{
    dst[0] = 0;
    TokFrame* f = tok->entityStack;
    if (f && len > 0)
        _TOKcopy(dst, f->cursor, len);
    return dst;
}

// Reads the name after a reference's opening delimiter and returns its length, 0 if there is none.
// For amp; it returns 3, sets closed and consumes the semicolon. A name too long for the buffer
// stops at size - 1, with the rest left in the input.
int _TOKreadRefName(_Tok* tok, char* buf, int size, char recordEnd, bool* closed)
{
    int n = 0;
    int ch;
    // Each character is peeked before it is read, so the one that ends the name stays in the
    // input, and an entity that ends here is not closed.
    while ((ch = _TOKpeekChar(tok, 1)) >= 0 && _TOKis(tok, ch, DV_NAMECHAR) && n < size - 1)
        buf[n++] = (char)_TOKnextchar(tok);
    buf[n] = 0;
    bool refc = _TOKat(tok, DL_REFC);
    if (closed)
        *closed = refc;
    // A record end is swallowed only in place of the closing delimiter, and only if the caller
    // allows it; any other character stays as data.
    if (refc)
        _TOKconsumeDelim(tok, DL_REFC);
    else if (recordEnd && (ch == tok->reChar || ch == tok->rsChar))
        _TOKnextchar(tok);
    return n;
}

// Opens parameter entity references for as long as the input stands at one. If the text of %a;
// begins with %b;, both are opened and the result is 2. On -1 the entities opened before the
// failing one stay open.
int _TOK_ENTparamSub(_Tok* tok)
{
    int opened = 0;
    while (_TOKat(tok, DL_PERO) && (delimList[DL_PERO].modes & _TOKmode(tok)) &&
           _TOKtestContext(tok, DL_PERO)) {
        _TOKconsumeDelim(tok, DL_PERO);
        char name[256];
        _TOKreadRefName(tok, name, sizeof name, 0);
        if (!TOK_ENTopen(tok, name, 'P', nullptr, 1))
            return -1;
        opened++;
    }
    return opened;
}

// Looks at the innermost entity only: a parameter or special entity opened inside a raw general
// one makes the answer 0 until it is closed.
int _TOKinRawEntity(const _Tok* tok)
{
    const TokFrame* f = tok->entityStack;
    if (!f || f->entity->kind != 'G')
        return 0;
    int t = f->entity->type;
    return t == SDCL_NDATA || t == SDCL_PI || t == SDCL_SDATA || t == SDCL_CDATA;
}
