// Full-text queries from scripts: QUERY, SEARCH and IDMATCH give the first hit's element;
// QUERYEXACT finds the element of a type whose whole text is a phrase.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "engine/base/os.h"
#include "engine/base/str.h"
#include "engine/book/et.h"
#include "engine/script/scrpriv.h"

// Builds the text of an index query from the arguments, lets _scriptQueryHits walk the hits and
// prints the chosen element's number. The callbacks decide when the walk ends by returning
// nonzero, and they hand the element back through their data pointer. The exact search first asks
// the index for candidates and then compares each candidate's real text with the phrase.
enum { QUERY_MAX = 255 };

static int _scriptFirst(void* data, unsigned long element)
{
    *(unsigned long*)data = element;
    return 1;
}

// IDMATCH(LABEL,ch1) gives <LABEL="ch1"> and IDMATCH(ch1) gives <ID="ch1">. For the other names
// the arguments are joined with nothing between them, so commas in a query are lost.
static std::string _scriptQueryText(int n, char** argv)
{
    std::string text;
    if (_scriptIs(argv, "IDMATCH")) {
        text = n >= 2 ? std::string("<") + argv[1] + "=\"" + argv[2] + "\">"
                      : std::string("<ID=\"") + argv[1] + "\">";
    } else {
        for (int k = 1; k <= n; k++)
            text += argv[k];
    }
    if (text.size() > QUERY_MAX)
        text.resize(QUERY_MAX);
    return text;
}

char* _scriptQuery(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "QUERY") && !_scriptIs(argv, "SEARCH") && !_scriptIs(argv, "IDMATCH"))
        return _scriptWrongName(result, size, argv, "");
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    _scriptCheckCount(argv, n, 1, 999);
    result[0] = 0;
    if (!static_idx || n < 1)
        return result;
    std::string text = _scriptQueryText(n, argv);
    if (text.empty())
        return result;
    // Stays 0 when nothing is hit, so the result is then "0", while a lacking index or an empty
    // query gives an empty text.
    unsigned long first = 0;
    _scriptQueryHits(static_idx, text.c_str(), _scriptFirst, &first);
    return _scriptPrintf(result, size, "%lu", first);
}

namespace {

struct Exact {
    std::string phrase;
    unsigned long found = 0;
};

// The element's text, without leading white space, is the phrase and white space only.
int passes(void* data, unsigned long element)
{
    Exact* e = (Exact*)data;
    size_t length = e->phrase.size();
    char* text = ETdupAllText(static_dest_et, (EtElement)element, (int)length + 256);
    bool ok = false;
    if (text) {
        const char* p = _scriptSkipBlanks(text);
        // The length test comes before p + length is read, which would otherwise lie beyond the
        // end of a shorter text.
        ok = !strxncmp(strXtab_upper, p, e->phrase.c_str(), (int)length) && strlen(p) >= length &&
             *_scriptSkipBlanks(p + length) == 0;
        OSfree(text);
    }
    if (ok)
        e->found = element;
    return ok;
}

// Single quotes are dropped only in front, so a closing apostrophe as in dogs' stays part of the
// phrase.
std::string trimmedPhrase(const char* given)
{
    const char* start = given;
    while (*start == ' ' || *start == '"' || *start == '\'')
        start++;
    std::string phrase = start;
    while (!phrase.empty() && (phrase.back() == ' ' || phrase.back() == '"'))
        phrase.pop_back();
    return phrase;
}

} // namespace

char* _scriptQueryExact(char* result, int size, int n, char** argv)
{
    if (!_scriptIs(argv, "QUERYEXACT"))
        return _scriptWrongName(result, size, argv, "0");
    _scriptDepend(SCRIPT_DEPEND_ELEMENT);
    _scriptCheckCount(argv, n, 2, 3);
    _scriptPut(result, size, "0");
    if (!static_idx || !static_dest_et || n < 2)
        return result;
    Exact exact;
    exact.phrase = trimmedPhrase(argv[2]);
    std::string words = exact.phrase;
    // Punctuation becomes blanks only in the words for the index; exact.phrase keeps it for the
    // comparison in passes.
    for (char& c : words)
        if (strItab_global[(unsigned char)c] & STR_PUNCT)
            c = ' ';
    std::string text = std::string("<") + argv[1] + "> cont \"" + words + "\"";
    if (!_scriptQueryHits(static_idx, text.c_str(), passes, &exact))
        return result;
    // "00" tells a query that ran without a match from the "0" of one that could not be made or
    // run.
    if (!exact.found)
        return _scriptPut(result, size, "00");
    EtElement el = (EtElement)exact.found;
    // The optional third argument climbs that many parents; going above the top ends the loop with
    // 0.
    for (long up = n >= 3 ? atol(argv[3]) : 0; up > 0 && el; up--)
        el = ETgetParent(static_dest_et, el);
    return _scriptPrintf(result, size, "%lu", (unsigned long)el);
}
