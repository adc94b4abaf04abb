#include "tools/bookc/BookDump.h"
#include <string>
#include "engine/book/et.h"

namespace {
std::string escaped(const char* text)
{
    std::string out;
    for (const char* p = text; *p; p++) {
        if (*p == '\n')
            out += "\\n";
        else if (*p == '\\')
            out += "\\\\";
        else
            out += *p;
    }
    return out;
}

void head(_Et* et, FILE* out)
{
    int version = ETgetVersion(et);
    fprintf(out, "book %s in %s\n", ETgetName(et, 0), ETgetDbase(et, 0));
    fprintf(out, "kind %d codeset %d site \"%s\" docid %d revision %d flags 0x%x charsize %d\n",
            ETgetDocType(et), version, ETgetSite(et), ETgetDocId(et), ETgetRevision(et, 0),
            ETgetFlags(et, 0), ETgetDocCharsize(et));
    fprintf(out, "elements %u dtd \"%s\" subdocuments %d\n", ETgetElementCount(et), ETgetDtd(et),
            ETgetVdSize(et));
}

void tree(_Et* et, FILE* out)
{
    _EtGen* walk = ETnewSequence(et, 1, 1, 1, 1, 1);
    EtElement el;
    int state, depth = 0;
    while (walk && ETnextSequence(walk, &el, &state)) {
        if (state < 0) {
            depth--;
            continue;
        }
        int kind = ETgetElementType(et, el);
        fprintf(out, "%7u %*s%s", el, 2 * depth, "", ETgetShortType(et, el));
        if (kind & ET_KIND_TEXT) {
            const char* text = ETgetText(et, el);
            fprintf(out, " \"%s\"", text ? escaped(text).c_str() : "");
        } else if (const char* attrs = ETgetAttrs(et, el)) {
            fprintf(out, " [%s]", attrs);
        }
        fprintf(out, "\n");
        depth++;
    }
    ETdestroySequence(walk);
}

// The text of a subtree as a person reads it, at most `limit` characters: its texts as they
// join, and each SDATA reference as it was written (&eacute;), where the book's plain text
// leaves those out.
void readable(_Et* et, EtElement el, std::string* out, size_t limit, int depth = 0)
{
    int kind = ETgetElementType(et, el);
    if (kind & ET_KIND_TEXT) {
        const char* text = ETgetText(et, el);
        *out += text ? text : "";
    } else if (kind & ET_KIND_SDATA) {
        char reference[256];
        *out += ETgetStartTag(et, el, reference, sizeof reference) ? reference : "";
    }
    for (EtElement c = ETgetFChild(et, el); c && out->size() < limit && depth < 256;
         c = ETgetRSister(et, c))
        readable(et, c, out, limit, depth + 1);
}

// The entry's title: the text of its title bearer, which the directory names or else is the
// element's first child whose type names a title or heading; empty when there is none.
std::string title(_Et* et, int idx, EtElement el)
{
    EtElement bearer = ETgetTitleBearer(et, idx);
    for (EtElement c = bearer ? 0 : ETgetFChild(et, el); c && !bearer; c = ETgetRSister(et, c)) {
        std::string type = ETgetShortType(et, c) ? ETgetShortType(et, c) : "";
        if (type.find("TITLE") != std::string::npos || type.find("HEAD") != std::string::npos)
            bearer = c;
    }
    const size_t limit = 199;
    std::string shown;
    if (bearer)
        readable(et, bearer, &shown, limit);
    if (shown.size() > limit) {
        shown.resize(limit);
        shown.resize(shown.find_last_of(" \n\t") == std::string::npos
                         ? limit
                         : shown.find_last_of(" \n\t"));
    }
    for (char& c : shown)
        if (c == '\n' || c == '\t' || c == '\r')
            c = ' ';
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    return shown;
}

bool toc(_Et* et, FILE* out, const char* name)
{
    if (!ETopenTdir(et, name)) {
        fprintf(stderr, "bookc: the table of contents %s cannot be opened\n", name);
        return false;
    }
    fprintf(out, "toc %s: %d entries, %s\n", name, ETgetTocEntryCount(et),
            EToptimalTocTraversalOrder(et) ? "depth first" : "breadth first");
    for (int i = 0; i < ETgetTocEntryCount(et); i++) {
        EtElement el = 0;
        int level = 0;
        ETgetTocElement(et, i, &el, &level);
        // The type is read after the title: ETgetShortType answers in one buffer, which the
        // title's own look at the children's types reuses.
        std::string shown = escaped(title(et, i, el).c_str());
        fprintf(out, "%5d level %d element %u %s \"%s\" first child %d right %d\n", i, level, el,
                ETgetShortType(et, el), shown.c_str(), ETgetTocFirstChild(et, i),
                ETgetTocRightSibling(et, i));
    }
    return true;
}
} // namespace

bool bookDump(_Et* et, FILE* out, const char* tocName)
{
    head(et, out);
    tree(et, out);
    return !tocName || toc(et, out, tocName);
}
