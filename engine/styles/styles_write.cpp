// Writing a sheet in the file vocabulary that the reader takes, so that a sheet read for
// editing comes back with its comments and entities.
#include "engine/styles/styles_private.h"

#include <string.h>

#include "engine/base/err.h"
#include "engine/base/ili.h"
#include "engine/base/stp.h"
#include "platform/ostrel/savedoor.h"

namespace {

// A comment must not hold "--" nor end in "-": either would end it early and turn the rest of
// the text into markup. A blank goes between such dashes.
void writeComment(FILE* stream, const char* prefix, const char* comment)
{
    fputs(prefix, stream);
    fputs("<!--", stream);
    for (const char* c = comment; *c; ++c) {
        fputc(*c, stream);
        if (*c == '-' && (c[1] == '-' || c[1] == 0))
            fputc(' ', stream);
    }
    fputs("-->\n", stream);
}

// Field content: "&" and "<" as character references, so that no text reads back as markup;
// a kept entity reference as "&" and its name.
void writeText(FILE* stream, const char* text)
{
    for (const char* c = text; *c; ++c) {
        if ((unsigned char)*c == STYLES_ENTITY_MARKER)
            fputc('&', stream);
        else if (*c == '&')
            fputs("&#38;", stream);
        else if (*c == '<')
            fputs("&#60;", stream);
        else
            fputc(*c, stream);
    }
}

// The quote that the value lacks; 0 when it holds both, which no literal can carry.
char quoteFor(const char* value)
{
    if (!strchr(value, '"'))
        return '"';
    if (!strchr(value, '\''))
        return '\'';
    return 0;
}

void writeField(FILE* stream, const StyleFieldEntry* row, const char* text, const char* comment)
{
    if (comment)
        writeComment(stream, row->valueType == STYLE_TYPE_FLAG ? "" : "\t", comment);
    if (!text)
        return;
    fprintf(stream, row->trim ? "\t<%s>\t" : "\t<%s>", row->names[0]);
    writeText(stream, text);
    fputs(row->trim ? "\t</>\n" : "</>\n", stream);
}

bool writeStyle(_StyleSoftStruct* style, FILE* stream)
{
    const char* name = style->name ? style->name : style->group;
    char nameQuote = quoteFor(name ? name : "");
    char groupQuote = style->name && style->group ? quoteFor(style->group) : '"';
    if (!name || !nameQuote || !groupQuote)
        return false;
    if (style->comment)
        writeComment(stream, "", style->comment);
    if (!style->name)
        fprintf(stream, "<group name=%c%s%c>\n", nameQuote, name, nameQuote);
    else if (style->group)
        fprintf(stream, "<style name=%c%s%c group=%c%s%c>\n", nameQuote, name, nameQuote,
                groupQuote, style->group, groupQuote);
    else
        fprintf(stream, "<style name=%c%s%c>\n", nameQuote, name, nameQuote);
    for (const StyleFieldEntry* row = style_table; row->names; ++row)
        writeField(stream, row, _STYLESsoftText(style, _STYLESslotOf(row)),
                   _STYLESsoftComment(style, row));
    fputs(style->name ? "</style>\n\n" : "</group>\n\n", stream);
    return true;
}

bool writePool(_Strpool* pool, bool named, FILE* stream)
{
    char* key;
    void* data;
    STRPOOLstartSeq(pool);
    while (STRPOOLnextSeq(pool, &key, &data)) {
        _StyleSoftStruct* style = (_StyleSoftStruct*)data;
        if (!style || (named && !style->name))
            continue;
        if (!writeStyle(style, stream))
            return false;
    }
    return true;
}

bool writeSheet(_Styles* sheet, FILE* stream)
{
    if (!STYLESwriteEntities(sheet, stream, 1))
        return false;
    if (sheet->sheetAttributes && *sheet->sheetAttributes)
        fprintf(stream, "<sheet %s>\n\n", sheet->sheetAttributes);
    else
        fputs("<sheet>\n\n", stream);
    if (!writePool(sheet->groups, false, stream) || !writePool(sheet->softStyles, true, stream))
        return false;
    fputs("\n\n</sheet>\n\n", stream);
    return true;
}

void reportUnsaved(_Styles* sheet, const char* path, const char* reason)
{
    ERRraise(sheet->err, STYLES_ERR_WRITE, path ? path : "", reason);
}

} // namespace

int STYLESwriteEntities(_Styles* sheet, FILE* stream, char withComment)
{
    if (!sheet || !stream)
        return 0;
    if (withComment && sheet->sheetComment) {
        writeComment(stream, "", sheet->sheetComment);
        fputc('\n', stream);
    }
    if (!sheet->entities)
        return !ferror(stream);
    char* name;
    void* data;
    bool any = false;
    ILISTstartSequence(sheet->entities, 1);
    while (ILISTnextSequence(sheet->entities, &name, &data)) {
        const char* text = data ? (const char*)data : "";
        char quote = quoteFor(text);
        if (!quote)
            return 0;
        fprintf(stream, "<!ENTITY\t%s\t%s\t%c%s%c\t>\n", name, "CDATA", quote, text, quote);
        any = true;
    }
    if (any)
        fputc('\n', stream);
    return !ferror(stream);
}

int STYLESwriteSoftStyle(_StyleSoftStruct* style, FILE* stream)
{
    if (!style || !stream)
        return 0;
    return writeStyle(style, stream) && !ferror(stream);
}

// Flushed, so that a full disk or a closed pipe shows here and not only at the close.
int STYLESwriteToStream(_Styles* sheet, FILE* stream)
{
    if (!sheet || !stream)
        return 0;
    bool written = writeSheet(sheet, stream);
    return fflush(stream) == 0 && written && !ferror(stream);
}

// Through a temporary file beside the path: a failed write or a full disk leaves the old sheet
// as it was, and the failure is reported rather than called success.
int STYLESwriteToFile(_Styles* sheet, const char* path)
{
    if (!sheet)
        return 0;
    char why[SAVEDOOR_WHY_MAX];
    _SaveDoor* save = SAVEDOORopen(path, SAVEDOOR_DOCUMENT, why, sizeof why);
    if (!save) {
        reportUnsaved(sheet, path, SAVEDOORreason(why, path));
        return 0;
    }
    if (!STYLESwriteToStream(sheet, SAVEDOORstream(save))) {
        SAVEDOORabandon(save);
        reportUnsaved(sheet, path, "a name holds both quotes, or a write failed");
        return 0;
    }
    if (SAVEDOORcommit(save, why, sizeof why) != 0) {
        reportUnsaved(sheet, path, SAVEDOORreason(why, path));
        return 0;
    }
    return 1;
}
