/*
 * Turns a query into a request path, fetches it through getURL and reads the reply's lines into
 * GlimLoc objects. init must run first, since it loads the stored pages and reads host, browser
 * and network setting; setupForSearch then fills the list of sections from the site or, failing
 * that, from the built-in table. The host and SOCKS state set here are shared with the fetching
 * code, and the hash and browser are owned by the manager until shutdown.
 */
#include "locations/sources/GlimLocMgr.h"

#include "locations/framework/AttrValArray.h"
#include "locations/sources/GlimHash.h"
#include "locations/sources/GlimLoc.h"
#include "jmds/JmSLinearPat.h"
#include "locations/framework/QueryNode.h"
#include "locations/sources/WebBrowser.h"
#include "locations/sources/SourceError.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "locations/sources/icons/glimicon.xpm"

const char* const GlimLocMgr::defaultHost = "www.glimnet.example";

namespace {

// The site's sections searched when a search names none, with their titles.
const char* const builtinSections[][2] = {
    {"Overview", "About the Company"},
    {"Products", "Products"},
    {"Techno", "Technology"},
    {"Sales", "How to Buy"},
    {"Support", "Customer Support"},
    {"Fun", "Leisure"},
    {"AppDir", "Applications Directory"},
};

// Stands between hit count, title and path of a result line; parseResult's width must equal its
// length.
const char* const resultSeparator = "::::";

// The reply's lines, each without the CR of a CR LF end: runs of newlines separate, so no
// line is empty.
JmStrArray replyLines(const JmStr& text)
{
    JmStrArray lines;
    unsigned int posn = 0;
    while (posn < text.length()) {
        JmStr line = text.token(posn, '\n');
        // The CR goes before the length test, so a line holding just a CR is dropped too.
        // "a\r\n\r\nb" gives "a" and "b", and getSubsets may look at line[0] without a test.
        if (line.length() > 0 && line[line.length() - 1] == '\r')
            line.remove(line.length() - 1, 1);
        if (line.length() > 0)
            lines.append(line);
    }
    return lines;
}

// The hit count of a result line: its leading number, held within 0 and the largest int.
int hitCount(const JmStr& text)
{
    // strtoll stops at the first character that is no digit and saturates on overflow: "12 hits"
    // gives 12, "none" gives 0, "-3" is raised to 0 and "99999999999" is cut to INT_MAX.
    long long hits = strtoll(text, nullptr, 10);
    if (hits < 0)
        return 0;
    return hits > INT_MAX ? INT_MAX : static_cast<int>(hits);
}

// A title as the user reads it: a NUL would end it early on the screen, so it shows as "?".
JmStr shownTitle(JmStr title)
{
    for (unsigned int i = 0; i < title.length(); i++) {
        if (title[i] == '\0')
            title[i] = '?';
    }
    return title;
}

} // namespace

// Until init runs, the default host applies and the network counts as available. The limits start
// at 60 seconds and 4 << 20 = 4194304 bytes.
GlimLocMgr::GlimLocMgr()
    : InfoLocMgr("Glim", "Glimnet web page", const_cast<char**>(glimicon)), _netAvailable(1),
      _glimHost(defaultHost), _browser(nullptr), _locDB(nullptr), _locHash(nullptr),
      _searchTimeout(60), _bSocksInit(0), _useSocks(0), _retry(0), _maxReply(4u << 20),
      _watchInterrupt(false)
{
}

GlimLocMgr::~GlimLocMgr()
{
    shutdown();
}

bool GlimLocMgr::init(InfoLocDB* db)
{
    JmStr none;
    return init(db, none);
}

// May be called again: the old hash and browser are deleted before new ones take their place. It
// answers true even when the stored pages cannot be loaded, because searching does not need them.
bool GlimLocMgr::init(InfoLocDB* db, JmStr& params)
{
    _locDB = db;
    delete _locHash;
    _locHash = nullptr;
    if (db) {
        _locHash = new GlimHash(db, this);
        if (!_locHash->load(".glim.hash")) {
            delete _locHash;
            _locHash = nullptr;
            // Hash and database are dropped together, so GlimLoc::getContainers finds neither.
            _locDB = nullptr;
        }
    }
    AttrValArray* list = parseAttrVals(params);
    JmStr browserKey("browser"), hostKey("host"), netKey("netAvailable");
    delete _browser;
    _browser = WebBrowser::fromSetting(findAttr(*list, browserKey));
    JmStr host = findAttr(*list, hostKey);
    _glimHost = host.length() > 0 ? host : JmStr(defaultHost);
    JmStr net = findAttr(*list, netKey);
    // A missing setting means available; a text without a leading number becomes 0 and switches
    // searching and viewing off.
    _netAvailable = net.length() == 0 ? 1 : static_cast<unsigned char>(atoi(net));
    delete list;
    _useSocks = getenv("SOCKS_SERVER") ? 1 : 0;
    // Makes the next fetch that uses SOCKS initialize it again.
    _bSocksInit = 0;
    _retry = 0;
    _subsetIDs.removeAll();
    _subsetDescs.removeAll();
    _initialized = true;
    return true;
}

// Runs both on request and from the destructor; the pointers are cleared so that a second call
// deletes nothing twice.
void GlimLocMgr::shutdown()
{
    _initialized = false;
    delete _locHash;
    _locHash = nullptr;
    delete _browser;
    _browser = nullptr;
}

InfoLoc* GlimLocMgr::create(JmStr cookie, JmStrArray* pointers, AttrValArray& attributes)
{
    GlimLoc* loc = new GlimLoc(this, cookie, pointers);
    loc->initFromRep(attributes);
    return loc;
}

int GlimLocMgr::searchable()
{
    return _netAvailable ? SEARCH_TITLES | SEARCH_FULLTEXT : 0;
}

int GlimLocMgr::viewable()
{
    return VIEW_LAUNCH;
}

// Any failed fetch ends in the built-in sections, and its error text is not shown. A fetched index
// replaces the list even when none of its lines is usable.
void GlimLocMgr::setupForSearch()
{
    if (_netAvailable) {
        JmStr text, error;
        char path[] = "/glim_index.conf";
        if (getURL(text, _glimHost, path, nullptr, _useSocks, error)) {
            getSubsets(text);
            return;
        }
    }
    defaultSubsets();
}

// Reads lines of the form id, three ignored fields and title. For "Fun:a:b:c:Leisure" the fields
// start at 4, the loop moves posn to 6, 8 and 10, and the title is the 7 characters up to the end
// at 17. Comments, ids starting with "hidden-" and lines with too few fields are skipped.
void GlimLocMgr::getSubsets(JmStr& text)
{
    _subsetIDs.removeAll();
    _subsetDescs.removeAll();
    JmStrArray lines = replyLines(text);
    for (unsigned int i = 0; i < lines.length(); i++) {
        JmStr& line = lines[i];
        if (line[0] == '#')
            continue;
        unsigned int posn = 0;
        JmStr id = line.token(posn, ':');
        if (posn >= line.length())
            continue;
        if (id.length() >= 7 && strncmp(id, "hidden-", 7) == 0)
            continue;
        // Three ignored fields, each ended by a single colon, come before the title.
        bool complete = true;
        for (int field = 0; field < 3 && complete; field++) {
            unsigned int colon = line.next(posn, ':');
            // next yields the line's length when no colon is left, which puts posn past the end
            // and makes the line incomplete.
            posn = colon + 1;
            complete = colon < line.length() && posn < line.length();
        }
        if (!complete)
            continue;
        JmStr title = line.extract(posn, line.next(posn, ':') - posn);
        if (id.length() > 0 && title.length() > 0) {
            _subsetIDs.append(id);
            _subsetDescs.append(title);
        }
    }
}

void GlimLocMgr::defaultSubsets()
{
    _subsetIDs.removeAll();
    _subsetDescs.removeAll();
    for (const auto& section : builtinSections) {
        _subsetIDs.append(JmStr(section[0]));
        _subsetDescs.append(JmStr(section[1]));
    }
}

// Each node becomes one quoted phrase, and phrases are joined by blanks: the words net (truncated)
// and work, followed by a node with index, give "net* work" "index". A null query gives an empty
// text.
JmStr GlimLocMgr::makeGlimQuery(QueryNode* query)
{
    JmStr text;
    for (QueryNode* node = query; node; node = node->next) {
        if (node != query)
            text.append(' ');
        text.append('"');
        for (unsigned int i = 0; i < node->words.length(); i++) {
            if (i > 0)
                text.append(' ');
            text.append(node->words[i]);
            // trunc may be shorter than words; a word without a flag counts as not truncated.
            if (i < node->trunc.length() && node->trunc[i])
                text.append('*');
        }
        text.append('"');
    }
    return text;
}

JmStr GlimLocMgr::escapeForURL(JmStr text)
{
    JmStr out;
    for (unsigned int i = 0; i < text.length(); i++) {
        // Unsigned, because isalnum does not accept negative values other than EOF and the hex
        // form must stay at two digits. A quoted "a b" leaves as %22a+b%22.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ')
            out.append('+');
        else if (isalnum(c))
            out.append(static_cast<char>(c));
        else
            out.append(JmStr(static_cast<int>(c), "%%%02X"));
    }
    return out;
}

// Both word fields are sent in every request, and the flags decide which is filled. A title search
// for jam with at most 10 hits ends in keywords=&doctitle=%22jam%22&maxHits=10&unformatted=1.
JmStr GlimLocMgr::makeSearchPath(QueryNode* query, JmStrArray& subsets, int flags, int maxHits)
{
    JmStr path("/cgi-bin/osearch.cgi?");
    if (subsets.length() > 0) {
        for (unsigned int i = 0; i < subsets.length(); i++)
            path.append("dbname=" | subsets[i] | "&");
    } else {
        for (const auto& section : builtinSections)
            path.append(JmStr("dbname=") | section[0] | "&");
    }
    JmStr words = escapeForURL(makeGlimQuery(query));
    path.append("keywords=");
    if (flags & SEARCH_FULLTEXT)
        path.append(words);
    path.append("&doctitle=");
    if (flags & SEARCH_TITLES)
        path.append(words);
    path.append("&maxHits=");
    // -1, which parseResults takes as no limit, is sent as 0.
    path.append(JmStr(maxHits == -1 ? 0 : maxHits, "%d"));
    path.append("&unformatted=1");
    return path;
}

// Null means failure or cancel, an empty array means no hits. The array is new and passes to the
// caller.
InfoLocArray* GlimLocMgr::search(QueryNode* query, JmStrArray& subsets, int flags, int maxHits)
{
    JmStr path = makeSearchPath(query, subsets, flags, maxHits);
    JmStr reply, error;
    if (!getURL(reply, _glimHost, path, nullptr, _useSocks, error)) {
        // A cancelled fetch leaves error empty, so the user who stopped it gets no message.
        if (error.length() > 0)
            SourceError::post("Could not connect to Glimnet's search engine:\n" | error |
                              "\nPlease see the help section on Connecting to Glimnet\nfor more "
                              "information.");
        return nullptr;
    }
    // This message arrives as an ordinary reply, so it must be looked for before the lines are
    // read as results.
    JmSLinearPat notResponding("The document search engine is not responding.");
    if (notResponding.find(reply) >= 0) {
        SourceError::post("The Glimnet search engine is not responding.\nPlease try again later.");
        return nullptr;
    }
    InfoLocArray* found = new InfoLocArray;
    // The service may send more than it was asked for.
    parseResults(reply, found, maxHits);
    return found;
}

void GlimLocMgr::parseResults(JmStr& reply, InfoLocArray* out, int maxHits)
{
    JmStrArray lines = replyLines(reply);
    // The limit counts from what out already holds: 5 entries and maxHits 10 stop at 15. Lines
    // that yield no location do not use it up.
    unsigned int most =
        maxHits >= 0 ? out->length() + static_cast<unsigned int>(maxHits) : UINT_MAX;
    for (unsigned int i = 0; i < lines.length() && out->length() < most; i++)
        parseResult(lines[i], out);
}

// "12::::How to Buy::::/buy.html" has its first separator at 2, so rest starts at 6; the second is
// at 10 in rest, so the path starts at 14 there. A line lacking a separator, or with nothing after
// one, adds nothing, so the path is never empty. A further separator stays part of the path.
void GlimLocMgr::parseResult(JmStr line, InfoLocArray* out)
{
    JmSLinearPat separator(resultSeparator);
    const unsigned int width = 4;
    int first = separator.find(line);
    if (first < 0 || static_cast<unsigned int>(first) + width >= line.length())
        return;
    JmStr hits = line.head(static_cast<unsigned int>(first));
    JmStr rest = line.extract(first + width, line.length() - first - width);
    int second = separator.find(rest);
    if (second < 0 || static_cast<unsigned int>(second) + width >= rest.length())
        return;
    JmStr title = rest.head(static_cast<unsigned int>(second));
    JmStr path = rest.extract(second + width, rest.length() - second - width);
    GlimLoc* loc = new GlimLoc(this, InfoLoc::DYNAMIC_LOCID, nullptr);
    loc->init(path, shownTitle(title), JmStr());
    loc->setNumHits(hitCount(hits));
    out->append(loc);
}
