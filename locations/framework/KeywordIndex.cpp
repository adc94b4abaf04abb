/*
 * Answers keyword queries from an index text and its hash table, and builds that table. openIndex
 * loads the stop words, opens the text and reads the table; only then can search look words up,
 * keeping the documents common to all significant words and adding their counts. buildIndex makes
 * the table from the index text, sized by a count in the catalogue. _kwHash works on the same open
 * file as this class, so closeIndex resets it before closing the file.
 */
#include "locations/framework/KeywordIndex.h"

#include "locations/framework/AttrVal.h"
#include "locations/framework/JmStrExt.h"
#include "locations/framework/QueryParser.h"
#include "platform/ostrel/readdoor.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const char punctuation[] = "`~!@#$%^&*()_-+={}[]|;:'\"<>,./?";

// why names the file and the reason.
JmStr failure(const char* operation, const char* what, const std::string& why)
{
    return JmStr("KeywordIndex::") | operation | "(): " | what | " " | why.c_str() | "\n";
}

// Far beyond any real index (a few thousand keywords), yet a table of at most some tens of
// megabytes: a damaged catalogue cannot ask for more.
const long maxKeywords = 1L << 22;

// Counts from different words add up without wrapping round.
int saturatingSum(int a, int b)
{
    // Where long is wider than int the sum cannot wrap before it is clamped: INT_MAX and 5 give
    // INT_MAX.
    long sum = static_cast<long>(a) + b;
    return static_cast<int>(std::max<long>(INT_MIN, std::min<long>(INT_MAX, sum)));
}

} // namespace

KeywordIndex::KeywordIndex() : _indexFile(nullptr)
{
}

KeywordIndex::~KeywordIndex()
{
    closeIndex();
}

bool KeywordIndex::openIndexText(const JmStr& name, const char* operation, JmStr& message)
{
    // Kept open while the navigator runs: the programs it starts do not inherit it.
    std::string why;
    _indexFile = RDfopen(name, &why);
    if (!_indexFile) {
        message = failure(operation, "couldn't open index file", why);
        return false;
    }
    _kwHash.setDataFile(_indexFile);
    return true;
}

// An index already open is closed first, and every failure leaves the index closed.
bool KeywordIndex::openIndex(JmStr base, JmStr& message)
{
    closeIndex();
    if (!useStopwords(base | ".stop", message))
        return false;
    if (!openIndexText(base | ".index", "readIndex", message))
        return false;
    JmStr hashName = base | ".hash";
    std::string why;
    FILE* table = RDfopen(hashName, &why);
    if (!table) {
        message = failure("readIndex", "couldn't open hashtable file", why);
        closeIndex();
        return false;
    }
    bool read = _kwHash.readTable(table);
    fclose(table);
    if (!read) {
        // A damaged table is refused rather than searched.
        message = failure("readIndex", "couldn't read hashtable file", static_cast<char*>(hashName));
        closeIndex();
        return false;
    }
    _kwHash.setDataFile(_indexFile);
    return true;
}

// Replaces the earlier list. Lines are stored as read, while ignoreWord looks up canonical words,
// so an entry takes effect only if it is already in lower case and free of punctuation.
bool KeywordIndex::useStopwords(JmStr fileName, JmStr& message)
{
    _stopwords.removeAll();
    std::string why;
    FILE* file = RDfopen(fileName, &why);
    if (!file) {
        message = failure("useStopwords", "couldn't open stopword file", why);
        return false;
    }
    // Words are read in pieces of at most 79 characters.
    char piece[80];
    while (fgets(piece, sizeof piece, file)) {
        size_t got = strlen(piece);
        if (got > 0 && piece[got - 1] == '\n')
            piece[--got] = '\0';
        _stopwords.append(JmStr(piece));
    }
    fclose(file);
    return true;
}

void KeywordIndex::closeIndex()
{
    _kwHash.reset();
    if (_indexFile) {
        fclose(_indexFile);
        _indexFile = nullptr;
    }
}

JmStr KeywordIndex::canonicalize(JmStr word)
{
    JmStr canonical;
    for (unsigned int i = 0; i < word.length(); i++) {
        // tolower needs a value in the range of unsigned char, hence the cast for bytes above 127.
        // "Foo-Bar's" ends up as "foobars".
        char c = static_cast<char>(tolower(static_cast<unsigned char>(word[i])));
        if (!strchr(punctuation, c))
            canonical.append(c);
    }
    return canonical;
}

bool KeywordIndex::ignoreWord(JmStr word)
{
    // The length is that of the canonical word, so "I/O" counts as "io" and is ignored.
    return word.length() < 3 || _stopwords.find(word) >= 0;
}

// The first significant word fills hits and each later one narrows them. True with empty hits
// means that nothing matched; false means that no word was worth searching, and hits is then left
// as it was.
bool KeywordIndex::search(JmStr query, KeywordHitArray& hits, JmStr& message)
{
    bool significant = false;
    unsigned int posn = 0;
    while (posn < query.length()) {
        JmStr word = canonicalize(query.token(posn, ' '));
        if (ignoreWord(word))
            continue;
        KeywordHitArray* found = searchOne(word);
        if (significant) {
            mergeResults(hits, *found);
        } else {
            hits = *found;
            significant = true;
        }
        delete found;
    }
    if (!significant)
        message = QueryParser::noSignificantWords;
    return significant;
}

// The caller deletes the result, which is an empty array, not null, for an unknown word. Postings
// "d1=3|d2=1" give two hits with counts 3 and 1.
KeywordHitArray* KeywordIndex::searchOne(JmStr word)
{
    KeywordHitArray* hits = new KeywordHitArray;
    JmStr* postings = static_cast<JmStr*>(_kwHash.find(word));
    if (!postings)
        return hits;
    unsigned int posn = 0;
    while (posn < postings->length()) {
        JmStr field = postings->ptoken(posn, '|');
        if (field.length() == 0)
            break;
        AttrVal pair(field);
        KeywordHit hit;
        hit.document = pair.attribute();
        hit.numHits = atoi(pair.value());
        hits->append(hit);
    }
    delete postings;
    return hits;
}

void KeywordIndex::mergeResults(KeywordHitArray& into, KeywordHitArray& other)
{
    // Going from the end keeps the indexes still to be visited valid after a removal. Merging
    // {a:2, b:1} with {b:4} leaves {b:5}.
    for (unsigned int i = into.length(); i > 0; i--) {
        KeywordHit& hit = into[i - 1];
        int match = other.find(hit);
        if (match >= 0)
            hit.numHits =
                saturatingSum(hit.numHits, other[static_cast<unsigned int>(match)].numHits);
        else
            into.remove(i - 1, 1);
    }
}

bool KeywordIndex::buildIndex(JmStr base, JmStr& message)
{
    closeIndex();
    if (!openIndexText(base | ".index", "buildIndex", message))
        return false;
    JmStr catName = base | ".cat";
    std::string why;
    FILE* catalog = RDfopen(catName, &why);
    if (!catalog) {
        message = failure("buildIndex", "couldn't open catalog file", why);
        return false;
    }
    JmStrExt first;
    first.getLine(catalog);
    fclose(catalog);
    const char* blanks = " \t";
    // The keyword count is the second word of the catalogue's first line, so the first word is
    // read and dropped.
    unsigned int posn = first.skip(0, blanks);
    first.token(posn, blanks);
    long keywords = atol(first.token(posn, blanks));
    // The table is sized from the catalogue alone; only a count past any real index is cut.
    keywords = std::max(0L, std::min(keywords, maxKeywords));
    // A tenth is added to the count: 2000 keywords ask for 2200. The limit above keeps the sum at
    // 4613734 or less, well within an int.
    _kwHash.build(static_cast<int>(keywords + keywords / 10));
    JmStr hashName = base | ".hash";
    if (!_kwHash.saveTable(hashName)) {
        message = failure("buildIndex", "couldn't write hash table", static_cast<char*>(hashName));
        return false;
    }
    printf("Hashtable built.  Statistics:\n");
    _kwHash.printStats();
    return true;
}
