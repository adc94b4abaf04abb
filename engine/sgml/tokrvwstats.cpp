// The checker's counts: tokens by type, sizes, depths, and element, entity and attribute
// names; printed at the end of a run with -statistics.
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include "engine/base/str.h"
#include "engine/sgml/tokrvwpriv.h"
#include "engine/base/utlattr.h"

namespace tokrvw {

// Keeps the tallies of a run and prints them. countToken runs first for each token and sends it on
// by type; start tags, empty elements, entity references and data outside processing instructions
// raise seqNum, the item number that report lines and checkpoints go by. The name pools are filled
// only with -c and belong to state.stats, from initStats until destroyStats. printStats reads both
// the pools and the tokenizer, so it must come before closeStream.
void initStats()
{
    destroyStats();
    state.stats = Stats {};
    state.stats.elements = STRPOOLnew(5);
    state.stats.entities = STRPOOLnew(5);
    state.stats.attrNames = STRPOOLnew(5);
}

void destroyStats()
{
    STRPOOLdestroy(state.stats.elements);
    STRPOOLdestroy(state.stats.entities);
    STRPOOLdestroy(state.stats.attrNames);
    state.stats.elements = state.stats.entities = state.stats.attrNames = nullptr;
}

// The pool's value pointer is itself the number, so nothing is allocated for it. This relies on an
// unknown name being found as null: the first meeting stores 1, the second 2.
static void countName(_Strpool* pool, const char* name)
{
    intptr_t n = (intptr_t)STRPOOLfind(pool, name);
    STRPOOLadd(pool, name, (void*)(n + 1));
}

static void checkpointRule()
{
    // The test for more than 0 must stand before the remainder, or a setting of 0 would divide by
    // zero. With 500, checkpoints come at items 500, 1000 and so on.
    if (!flag('q') && state.options.reportevery > 0 &&
        state.seqNum % state.options.reportevery == 0)
        checkpoint();
}

static void countStartTag()
{
    Stats& s = state.stats;
    state.seqNum++;
    checkpointRule();
    if (state.attrs[0]) {
        s.attributes += UTILgetNumAttrs(state.attrs);
        s.attrChars += (long)strlen(state.attrs);
    }
    // An empty element counts as one level deeper than its parent, then gives the level back below
    // because no end tag will follow. Inside depth 2 it adds 3 to the sum and leaves the depth at
    // 2.
    state.curDepth++;
    s.depthSum += state.curDepth;
    if (state.curDepth > s.maxDepth)
        s.maxDepth = state.curDepth;
    if (state.theType == TOKEN_EMPTY)
        state.curDepth--;
    if (flag('c')) {
        countName(s.elements, state.token);
        char name[TEXT_SIZE], value[TEXT_SIZE];
        // Attributes are numbered from 1, and the loop ends when there is none of that number.
        for (int i = 1; UTILgetAttrN(state.attrs, i, name, value, sizeof name, strXtab_upper); i++)
            countName(s.attrNames, name);
    }
    // Comes last so that a fresh id is in place when nextToken next hands newJQRid to the
    // tokenizer.
    bumpJQRid();
}

static void countData()
{
    // Text inside a processing instruction is no document data: it adds neither characters nor an
    // item.
    if (state.inPI)
        return;
    size_t len = strlen(state.token);
    state.stats.dataChars += (long)len;
    state.seqNum++;
    // The length was taken before this cut, so the totals keep the full size. The cut changes
    // state.token itself, which printReport prints later: 100 characters count as 100 and show as
    // 40 and three dots.
    if (flag('n') && len > 40)
        strcpy(state.token + 40, "...");
    checkpointRule();
}

void countToken()
{
    switch (state.theType) {
    case TOKEN_START:
    case TOKEN_EMPTY:
        countStartTag();
        break;
    case TOKEN_END:
        // A stray end tag must not take the depth below 0, which would spoil the depth sum.
        if (state.curDepth > 0)
            state.curDepth--;
        break;
    case TOKEN_DATA:
        countData();
        break;
    case TOKEN_ENTREF:
        state.seqNum++;
        if (flag('c'))
            countName(state.stats.entities, state.token);
        checkpointRule();
        break;
    case TOKEN_PI:
    case TOKEN_ENGINE_PI:
        state.inPI = true;
        break;
    case TOKEN_PI_END:
    case TOKEN_ENGINE_PI_END:
        state.inPI = false;
        break;
    }
}

// Both formats are shared. This one reads a long, so narrower counts such as seqNum are cast by
// the caller.
static const char* line = "   %-24s %8ld";
static const char* ratio = "   %-24s %12.3f";

static void printSize(int number, long value)
{
    // K is cut to a whole number and M rounded to one decimal: 1536000 prints as 1500K and 1.5M.
    Printnl("   %-24s %8ld     (%5ldK, %4.1fM)", message(number), value, value >> 10,
            value / 1048576.0);
}

static void printNames(int number, _Strpool* pool)
{
    Printnl("* %s", message(number));
    STRPOOLstartSeq(pool);
    char* name;
    void* count;
    while (STRPOOLnextSeq(pool, &name, &count))
        Printnl(line, name, (long)(intptr_t)count);
}

static void printTypes()
{
    Printnl("* %s", message(MARKVET_MSG_TOKENS_TYPE));
    Printnl(message(MARKVET_MSG_TYPE_COUNT_HEAD));
    Printnl(message(MARKVET_MSG_TYPE_COUNT_RULE));
    for (int type = 0; type < TYPE_COUNT; type++) {
        if (!state.stats.types[type])
            continue;
        char name[256], number[16];
        TOKtype2Name(type, name, sizeof name);
        snprintf(number, sizeof number, "#%d", type);
        Printnl("   %-24s %8ld  %s", name, (long)state.stats.types[type], number);
    }
}

// The raw difference is printed, but the clock form uses 0 if the end lies before the start. 3725
// seconds give 01:02:05.
static void printTime(long seconds, long totalChars)
{
    long s = seconds > 0 ? seconds : 0;
    Printnl("   %-24s %8ld sec (%02d:%02d:%02d)", message(MARKVET_MSG_TIME_TAKEN), seconds,
            (int)(s / 3600), (int)(s / 60 % 60), (int)(s % 60));
    // A run of less than a second has no rate, and dividing by 0 is avoided.
    if (seconds >= 1)
        Printnl(line, message(MARKVET_MSG_CHARS_READ_PER_SECOND), totalChars / seconds);
    else {
        // Catalogue texts share one buffer: the first is copied before the second is fetched.
        char label[256];
        snprintf(label, sizeof label, "%s", message(MARKVET_MSG_CHARS_READ_PER_SECOND));
        Printnl("   %-24s %8s", label, message(MARKVET_MSG_NOT_APPLICABLE));
    }
}

void printStats()
{
    const Stats& s = state.stats;
    long total = TOK_ENTinqTotalSize(state.tok);
    // Empty elements have a type of their own, so both types are added to get the number of
    // elements.
    long elements = s.types[TOKEN_START] + s.types[TOKEN_EMPTY];
    long dataTokens = s.types[TOKEN_DATA];
    Printnl(message(MARKVET_MSG_STATISTICS), state.options.document);
    printTypes();
    Printnl("* %s", message(MARKVET_MSG_SIZES_AVERAGES));
    printSize(MARKVET_MSG_DOCUMENT_ENTITY_CHARS, s.documentSize);
    printSize(MARKVET_MSG_ALL_ENTITY_CHARS, total);
    printSize(MARKVET_MSG_ATTRIBUTE_STRING_CHARS, s.attrChars);
    printSize(MARKVET_MSG_DATA_CHARS, s.dataChars);
    Printnl("");
    Printnl(line, message(MARKVET_MSG_ITEMS_COUNTED), (long)state.seqNum);
    Printnl(line, message(MARKVET_MSG_ATTRIBUTES), s.attributes);
    // Each average below tests its divisor first and prints 0 for a document without such items.
    Printnl("");
    Printnl("   %-24s %12.3f%%", message(MARKVET_MSG_DATA_SHARE),
            total ? s.dataChars * 100.0 / total : 0.0);
    Printnl(ratio, message(MARKVET_MSG_DATA_CHARS_PER_ELEMENT),
            dataTokens && elements ? (double)s.dataChars / elements : 0.0);
    Printnl(ratio, message(MARKVET_MSG_DATA_CHARS_PER_TOKEN),
            dataTokens ? (double)s.dataChars / dataTokens : 0.0);
    // An element holding one ordinary and one empty element has depths 1, 2 and 2, so the mean is
    // 5 / 3, printed as 1.667.
    Printnl(ratio, message(MARKVET_MSG_MEAN_ELEMENT_DEPTH),
            elements ? (double)s.depthSum / elements : 0.0);
    Printnl(line, message(MARKVET_MSG_GREATEST_ELEMENT_DEPTH), elements ? s.maxDepth : 0L);
    printTime(s.end - s.start, total);
    // Without -c countName was never called, so the name lists would be bare headings.
    if (!flag('c'))
        return;
    printNames(MARKVET_MSG_ELEMENTS_NAME, s.elements);
    printNames(MARKVET_MSG_ENTITIES_NAME, s.entities);
    printNames(MARKVET_MSG_ATTRIBUTES_NAME, s.attrNames);
}

} // namespace tokrvw
