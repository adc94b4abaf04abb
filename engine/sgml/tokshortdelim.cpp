// Short reference delimiters recognised in one pass. Each delimiter is compiled into steps that
// match deterministically: a blank run is taken whole, its end looked up rather than tried
// length by length, so a delimiter is matched at a place in as many steps as it has. Only the
// delimiters whose first step can take the character at a place are tried there.
#include "engine/sgml/tokshortdelim.h"
#include <stdint.h>
#include <string.h>
#include <strings.h>
#include <algorithm>

namespace {

enum StepKind : uint8_t { STEP_CHAR, STEP_RECORD_END, STEP_RECORD_START, STEP_BLANKS };

struct Step {
    StepKind kind;
    char c; // for STEP_CHAR
    uint32_t least; // for STEP_BLANKS: "BB" is a run of two blanks or more
};

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

struct TokShortDelims {
    std::vector<std::vector<Step>> delimiters;
    // By character, the delimiters whose first step takes it; those that begin with a record
    // start are tried only at one, in recordStarts.
    std::vector<uint16_t> byFirst[256];
    std::vector<uint16_t> recordStarts;
    // The characters where a delimiter may start, and the line breaks when one starts after
    // them: the text between is passed over.
    bool stop[256];
    char re, rs;
    // For the text at hand, where the blank run at each blank place ends: known up to
    // runsKnown, found as far as a match needs them.
    std::vector<uint32_t> runEnd;
    size_t runsKnown;
    size_t span; // the most characters the shortest text of a delimiter takes (see shortest)
    uint64_t looks; // characters looked at since compiled (see _TOKshortDelimsLooks)

    bool lineBreak(char c) const { return c == re || c == rs; }
};

// The steps of a delimiter as declared.
static std::vector<Step> compile(const std::string& written)
{
    static const struct {
        const char* name;
        Step step;
    } functions[] = {{"&#RS;", {STEP_RECORD_START, 0, 0}},
                     {"&#RE;", {STEP_RECORD_END, 0, 0}},
                     {"&#TAB;", {STEP_CHAR, '\t', 0}},
                     {"&#SPACE;", {STEP_CHAR, ' ', 0}}};
    std::vector<Step> steps;
    for (const char* d = written.c_str(); *d;) {
        bool named = false;
        for (const auto& f : functions) {
            size_t n = strlen(f.name);
            if (strncasecmp(d, f.name, n) == 0) {
                steps.push_back(f.step);
                d += n;
                named = true;
                break;
            }
        }
        if (named)
            continue;
        if (*d != 'B')
            steps.push_back({STEP_CHAR, *d, 0});
        else if (!steps.empty() && steps.back().kind == STEP_BLANKS)
            steps.back().least++;
        else
            steps.push_back({STEP_BLANKS, 0, 1});
        d++;
    }
    return steps;
}

// How many characters the shortest text that the delimiter stands for takes, counting the line
// break before a record start: a delimiter across two texts read one after the other starts
// no further back in the first.
static size_t shortest(const std::vector<Step>& steps)
{
    size_t n = 0;
    for (const Step& step : steps)
        n += step.kind == STEP_BLANKS ? step.least : 1;
    return n;
}

bool _TOKshortDelimIsBlank(const std::string& delimiter)
{
    for (const Step& step : compile(delimiter))
        if (step.kind == STEP_CHAR && !blank(step.c))
            return false;
    return true;
}

size_t _TOKshortDelimsSpan(const TokShortDelims* delims)
{
    return delims->span;
}

// Files the delimiter under the characters its first step takes.
static void fileByFirstStep(TokShortDelims* s, uint16_t i)
{
    const std::vector<Step>& steps = s->delimiters[i];
    if (steps.empty())
        return;
    switch (steps[0].kind) {
    case STEP_CHAR:
        s->byFirst[(unsigned char)steps[0].c].push_back(i);
        break;
    case STEP_RECORD_END:
        s->byFirst[(unsigned char)s->re].push_back(i);
        if (s->rs != s->re)
            s->byFirst[(unsigned char)s->rs].push_back(i);
        break;
    case STEP_RECORD_START:
        s->recordStarts.push_back(i);
        break;
    case STEP_BLANKS:
        s->byFirst[(unsigned char)' '].push_back(i);
        s->byFirst[(unsigned char)'\t'].push_back(i);
        break;
    }
}

TokShortDelims* _TOKnewShortDelims(const std::vector<std::string>& delimiters, char re, char rs)
{
    TokShortDelims* s = new TokShortDelims;
    s->re = re;
    s->rs = rs;
    s->runsKnown = 0;
    s->span = 0;
    s->looks = 0;
    for (size_t i = 0; i < delimiters.size() && i <= UINT16_MAX; i++) {
        s->delimiters.push_back(compile(delimiters[i]));
        fileByFirstStep(s, (uint16_t)i);
        s->span = std::max(s->span, shortest(s->delimiters.back()));
    }
    for (int c = 0; c < 256; c++)
        s->stop[c] =
            !s->byFirst[c].empty() || (!s->recordStarts.empty() && c != 0 && s->lineBreak((char)c));
    return s;
}

void _TOKdestroyShortDelims(TokShortDelims* delims)
{
    delete delims;
}

uint64_t _TOKshortDelimsLooks(const TokShortDelims* delims)
{
    return delims->looks;
}

// The end of the blank run that holds the blank at p. Each run is measured once per text.
static size_t blankRunEnd(TokShortDelims* s, const char* text, size_t p)
{
    while (s->runsKnown <= p) {
        size_t start = s->runsKnown, end = start;
        while (blank(text[end]))
            end++;
        s->looks += end - start + 1;
        if (s->runEnd.size() < end)
            s->runEnd.resize(std::max(end, 2 * s->runEnd.size()));
        for (size_t q = start; q < end; q++)
            s->runEnd[q] = (uint32_t)end;
        s->runsKnown = end > start ? end : start + 1;
    }
    return s->runEnd[p];
}

// Where the delimiter that stands at `at` ends; -1 when it does not stand there.
static long matchAt(TokShortDelims* s, const std::vector<Step>& steps, const char* text, size_t at)
{
    size_t p = at;
    for (const Step& step : steps) {
        s->looks++;
        switch (step.kind) {
        case STEP_CHAR:
            if (text[p] != step.c)
                return -1;
            p++;
            break;
        case STEP_RECORD_END:
            if (!s->lineBreak(text[p]))
                return -1;
            p++;
            break;
        case STEP_RECORD_START:
            if (p == 0 || !s->lineBreak(text[p - 1]))
                return -1;
            break;
        case STEP_BLANKS: {
            size_t end = blank(text[p]) ? blankRunEnd(s, text, p) : p;
            if (end - p < step.least)
                return -1;
            p = end;
            break;
        }
        }
    }
    return (long)p;
}

void _TOKrecogniseShortDelims(TokShortDelims* s, const char* text, TokShortDelimMet met, void* data)
{
    s->runsKnown = 0;
    bool recordStart = false; // the place follows a line break, and some delimiter wants one
    for (size_t p = 0;;) {
        size_t from = p;
        if (!recordStart)
            while (text[p] && !s->stop[(unsigned char)text[p]])
                p++;
        s->looks += p - from + 1;
        if (!text[p])
            return;
        long bestEnd = -1;
        int best = -1;
        auto tryEach = [&](const std::vector<uint16_t>& candidates) {
            for (uint16_t i : candidates) {
                long end = matchAt(s, s->delimiters[i], text, p);
                if (end > bestEnd || (end == bestEnd && end >= 0 && i < best)) {
                    bestEnd = end;
                    best = i;
                }
            }
        };
        tryEach(s->byFirst[(unsigned char)text[p]]);
        if (recordStart)
            tryEach(s->recordStarts);
        if (best >= 0 && !met(data, best, text + p))
            return;
        // A record start alone takes no character, nor does a place where none stands.
        p = bestEnd > (long)p ? (size_t)bestEnd : p + 1;
        recordStart = !s->recordStarts.empty() && s->lineBreak(text[p - 1]);
    }
}
