/*
 * Answers title searches by running the manual program's -k listing for the first word of a query
 * node, matching the whole node against the listed lines and turning the matches into ManPageLoc
 * results. prepareSearch can start the listings early on another thread; search collects them
 * through finishPrepared, runs what is still unknown and intersects the nodes' results. Listings,
 * page checks and the program's search path are remembered, so later searches and checks start
 * fewer programs. _stopPrograms is shared with the thread that runs the programs, and search
 * clears it before it starts. The _prepared results must not be read until awaitPrograms has
 * returned.
 */
#include "locations/sources/ManPageLocMgr.h"

#include "locations/framework/AttrValArray.h"
#include "jmds/JmRegEx.h"
#include "jmds/JmSLinearPat.h"
#include "locations/sources/ManPageHash.h"
#include "locations/sources/ManPageLoc.h"
#include "locations/sources/ProgramPath.h"
#include "locations/framework/QueryNode.h"
#include "locations/sources/SearchStop.h"
#include "locations/sources/SourceError.h"
#include "locations/sources/SourceSetting.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstring>
#include <ctime>

#include "locations/sources/icons/ManPage.xpm"

namespace {

const char whiteSpace[] = " \t\n";

// The array holds plain pointers, so the locations are deleted before the array itself.
void deleteAll(InfoLocArray* locs)
{
    for (unsigned int i = 0; i < locs->length(); i++)
        delete (*locs)[i];
    delete locs;
}

// A word of the user's as a literal part of an expression.
JmStr escapeWord(const JmStr& word)
{
    JmStr escaped;
    for (unsigned int i = 0; i < word.length(); i++) {
        char c = static_cast<char>(tolower(static_cast<unsigned char>(word[i])));
        // These characters have a meaning in an expression; escaped, "c++" becomes "c\+\+" and
        // matches only itself.
        if (strchr(".[]()*+?{}|^$\\", c))
            escaped.append('\\');
        escaped.append(c);
    }
    return escaped;
}

// The casts matter: isspace and ispunct are undefined for negative values, which a plain char
// above 127 can have.
bool isBoundary(char c)
{
    return isspace(static_cast<unsigned char>(c)) || ispunct(static_cast<unsigned char>(c));
}

} // namespace

ManPageLocMgr::ManPageLocMgr()
    : InfoLocMgr("ManPage", "Ostrel manual page", const_cast<char**>(ManPage_xpm)), _locDB(nullptr),
      _locHash(nullptr)
{
}

ManPageLocMgr::~ManPageLocMgr()
{
    // The thread started by prepareSearch writes into members of this object, so it has to be
    // finished before they go.
    shutdown();
}

bool ManPageLocMgr::init(InfoLocDB* db)
{
    JmStr none;
    return init(db, none);
}

// May be called again: the earlier table is deleted first. A table that cannot be loaded is no
// failure of the manager: searches still work, and only ManPageLoc::getContainers finds no stored
// location, as it needs both _locHash and _locDB.
bool ManPageLocMgr::init(InfoLocDB* locDB, JmStr& attrs)
{
    AttrValArray* config = parseAttrVals(attrs);
    JmStr key("path");
    _manPath = findAttr(*config, key);
    delete config;
    delete _locHash;
    _locHash = nullptr;
    _locDB = locDB;
    if (_locDB) {
        _locHash = new ManPageHash(_locDB, this);
        if (!_locHash->load(".manpage.hash")) {
            delete _locHash;
            _locHash = nullptr;
            _locDB = nullptr;
        }
    }
    _initialized = true;
    return true;
}

void ManPageLocMgr::shutdown()
{
    // Listings still running are of no use any more.
    _stopPrograms = true;
    finishPrepared();
    // Reset after the wait, so that a later init and search do not find their programs stopped
    // already.
    _stopPrograms = false;
    _initialized = false;
    delete _locHash;
    _locHash = nullptr;
}

InfoLoc* ManPageLocMgr::create(JmStr uniqueID, JmStrArray* pointers, AttrValArray& ava)
{
    ManPageLoc* loc = new ManPageLoc(this, uniqueID, pointers);
    loc->initFromRep(ava);
    return loc;
}

int ManPageLocMgr::searchable()
{
    return SEARCH_TITLES;
}

int ManPageLocMgr::viewable()
{
    return VIEW_LAUNCH | VIEW_INLINE;
}

JmStr ManPageLocMgr::manProgram()
{
    return SourceSetting::get("manProgram", "/usr/bin/man");
}

JmStr ManPageLocMgr::colProgram()
{
    return SourceSetting::get("colProgram", "col");
}

JmStr ManPageLocMgr::terminal()
{
    JmStr chosen = SourceSetting::get("manTerminal", "xqsh");
    // Only the chosen terminal is looked for; xterm is the answer when it is not found, without a
    // check of its own.
    return ProgramPath::found(static_cast<char*>(chosen)) ? chosen : JmStr("xterm");
}

// An explicit path is returned as it is. For an empty one the program is asked on the first call,
// which blocks until it ends or its time limit passes, unless prepareSearch has already brought
// the answer.
std::string ManPageLocMgr::searchPath(const JmStr& path)
{
    if (path.length() > 0)
        return static_cast<const char*>(path);
    if (!_programPathAsked) {
        std::string output;
        learnSearchPath(
            ProcessRunner::run(searchPathJob(), output, ManPageLoc::CHECK_TIME_LIMIT_MS), output);
    }
    return _programPath;
}

// Asked once: what the program prints is its search path for this environment.
ProcessRunner::Args ManPageLocMgr::searchPathJob()
{
    ProcessRunner::Args argv = manProgramArgs(JmStr());
    argv.push_back("-w");
    return argv;
}

void ManPageLocMgr::learnSearchPath(int status, const std::string& output)
{
    // Only the first line counts; without a newline find gives npos and substr takes the whole
    // output.
    if (status == 0)
        _programPath = output.substr(0, output.find('\n'));
    // Set after a failure too: a program that cannot tell its path is not run again for every page
    // checked.
    _programPathAsked = true;
}

ProcessRunner::Args ManPageLocMgr::manProgramArgs(const JmStr& path)
{
    ProcessRunner::Args argv = {static_cast<char*>(manProgram())};
    if (path.length() > 0) {
        argv.push_back("-M");
        argv.push_back(static_cast<char*>(path));
    }
    return argv;
}

// Collects the words that need a run of the program: the first word of each node, without
// duplicates and without those whose listing is still fresh. The node's other words are left to
// matchNode.
std::vector<std::string> ManPageLocMgr::unknownWords(QueryNode* query) const
{
    std::vector<std::string> words;
    for (QueryNode* node = query; node; node = node->next) {
        if (node->words.length() == 0)
            continue;
        std::string word(static_cast<char*>(node->words[0]));
        if (std::find(words.begin(), words.end(), word) == words.end() && !knownListing(word))
            words.push_back(word);
    }
    return words;
}

std::vector<ProcessRunner::Args> ManPageLocMgr::listingJobs(const std::vector<std::string>& words)
{
    std::vector<ProcessRunner::Args> jobs;
    for (const std::string& word : words) {
        jobs.push_back(manProgramArgs(_manPath));
        // The "--" keeps a word that begins with "-" from being read as an option.
        jobs.back().insert(jobs.back().end(), {"-k", "--", word});
    }
    return jobs;
}

// Starts the programs for a coming search and returns without waiting for them. The jobs keep the
// order of _preparedWords, with the path's job last, because finishPrepared assigns the results by
// index.
void ManPageLocMgr::prepareSearch(QueryNode* query)
{
    // An earlier preparation has to be collected first: its thread writes to the same members that
    // are filled anew below.
    finishPrepared();
    _preparedWords = unknownWords(query);
    std::vector<ProcessRunner::Args> jobs = listingJobs(_preparedWords);
    // The result list's check of its pages needs the program's search path: asked beside the
    // listings instead of after them.
    _preparingPath = _manPath.length() == 0 && !_programPathAsked;
    if (_preparingPath)
        jobs.push_back(searchPathJob());
    if (jobs.empty())
        return;
    _stopPrograms = false;
    // The programs end by themselves, at their time limit or when stopped; the search waits
    // for the thread.
    _prepared = std::async(std::launch::async, [this, jobs] {
        // The jobs are captured by copy because the local vector is gone before the thread ends;
        // the outputs and statuses go to members for finishPrepared to read.
        _preparedStatuses = ProcessRunner::runAll(jobs, _preparedOutputs, SEARCH_TIME_LIMIT_MS,
                                                  {"MANWIDTH=100000"}, &_stopPrograms);
    });
}

// Waits in steps of 50 ms so that a request to stop is noticed while the programs run. A stop only
// sets the flag; the wait goes on until the thread has ended, since it still writes its results.
void ManPageLocMgr::awaitPrograms(std::future<void>& running)
{
    const auto eventLook = std::chrono::milliseconds(50);
    bool watchInterrupt = SearchStop::interruptWatched();
    // A wait begun while the events were handled may have taken the programs over.
    while (running.valid() && running.wait_for(eventLook) != std::future_status::ready)
        if (!_stopPrograms && SearchStop::wanted(_cancelSearch, watchInterrupt))
            _stopPrograms = true;
    // get leaves the future invalid, which is how finishPrepared knows that nothing is pending.
    if (running.valid())
        running.get();
}

std::vector<int> ManPageLocMgr::runWatched(const std::vector<ProcessRunner::Args>& jobs,
                                           std::vector<std::string>& outputs, int timeoutMs,
                                           const ProcessRunner::Args& env)
{
    std::vector<int> statuses;
    // Capturing the locals by reference is sound only because awaitPrograms does not return before
    // this thread has ended.
    std::future<void> running = std::async(std::launch::async, [&] {
        statuses = ProcessRunner::runAll(jobs, outputs, timeoutMs, env, &_stopPrograms);
    });
    awaitPrograms(running);
    return statuses;
}

// Collects what prepareSearch started and files it in the caches; does nothing when nothing is
// pending. If a nested call during the wait has already done so, the words and statuses are empty
// here and the loop files nothing twice.
void ManPageLocMgr::finishPrepared()
{
    if (!_prepared.valid())
        return;
    awaitPrograms(_prepared);
    for (size_t i = 0; i < _preparedWords.size() && i < _preparedStatuses.size(); i++)
        learnListing(_preparedWords[i], _preparedStatuses[i], _preparedOutputs[i]);
    // The path's run comes after the listings; asked meanwhile, the first answer stays.
    size_t path = _preparedWords.size();
    if (_preparingPath && !_programPathAsked && path < _preparedStatuses.size())
        learnSearchPath(_preparedStatuses[path], _preparedOutputs[path]);
    _preparingPath = false;
    _preparedWords.clear();
    _preparedOutputs.clear();
    _preparedStatuses.clear();
}

void ManPageLocMgr::forgetListings()
{
    // Collected before the clearing; otherwise a listing still running would be filed afterwards
    // and bring old results back.
    finishPrepared();
    _listings.clear();
}

void ManPageLocMgr::prefetchListings(QueryNode* parsedQuery)
{
    finishPrepared();
    std::vector<std::string> words = unknownWords(parsedQuery);
    // A single word gains nothing from running side by side; searchForSubstr runs it itself.
    if (words.size() < 2)
        return;
    std::vector<std::string> outputs;
    std::vector<int> statuses =
        runWatched(listingJobs(words), outputs, SEARCH_TIME_LIMIT_MS, {"MANWIDTH=100000"});
    for (size_t i = 0; i < words.size(); i++)
        learnListing(words[i], statuses[i], outputs[i]);
}

// The manual path is part of the key, so a listing made under one path is not used after init has
// set another.
std::string ManPageLocMgr::listingKey(const std::string& word) const
{
    return std::string(static_cast<const char*>(_manPath)) + '\n' + word;
}

// Gives null for a word not listed yet or whose listing is older than listingLifeSeconds. The
// pointer leads into _listings, so callers copy what they need before a listing is learned, which
// may erase the entry.
const ManPageLocMgr::Listing* ManPageLocMgr::knownListing(const std::string& word) const
{
    auto known = _listings.find(listingKey(word));
    if (known == _listings.end() || time(nullptr) - known->second.when > listingLifeSeconds)
        return nullptr;
    return &known->second;
}

void ManPageLocMgr::learnListing(const std::string& word, int status, const std::string& output)
{
    // A program that did not start or ran out of time is asked again next time.
    if (status == -1 || status == -2)
        return;
    // Keeps the cache within listingsKept entries by dropping the one learned longest ago, however
    // often it was used since.
    if (_listings.size() >= listingsKept) {
        auto oldest = std::min_element(_listings.begin(), _listings.end(), [](auto& a, auto& b) {
            return a.second.when < b.second.when;
        });
        _listings.erase(oldest);
    }
    _listings[listingKey(word)] = {status, output, time(nullptr)};
}

// Leaves found untouched when the page is not known, so the caller's initial value stands.
bool ManPageLocMgr::knownPage(const std::string& page, bool& found) const
{
    auto known = _knownPages.find(page);
    if (known == _knownPages.end())
        return false;
    found = known->second;
    return true;
}

void ManPageLocMgr::learnPage(const std::string& page, bool found)
{
    _knownPages[page] = found;
}

// Only a clear yes (0) or no (16) is kept. Any other status, such as a run out of time, leaves the
// page undecided, to be asked about again.
void ManPageLocMgr::learnCheck(const std::string& page, int status)
{
    if (status == 0 || status == ManPageLoc::MAN_NOT_FOUND)
        learnPage(page, status == 0);
}

// Settles the pages of a result list in bulk, so that ManPageLoc::checkAvailable finds the answers
// in _knownPages. It goes from cheap to costly: known answers, then page files, then grouped runs,
// then single runs. The locations must all be ManPageLoc objects, as the cast does not check.
void ManPageLocMgr::checkAvailability(InfoLocArray& locs)
{
    // Nothing is recorded without the program; checkAvailable tests for it itself and gives the
    // user the reason.
    if (!ProgramPath::isExecutable(static_cast<char*>(manProgram())))
        return;
    std::vector<std::string> pages;
    std::vector<ProcessRunner::Args> jobs;
    // A new result list: pages installed or removed since the last one are seen.
    _pageFiles = ManPageFiles();
    for (unsigned int i = 0; i < locs.length(); i++) {
        ManPageLoc* loc = static_cast<ManPageLoc*>(locs[i]);
        std::string page = loc->pageKey();
        bool found = false;
        if (knownPage(page, found) || std::find(pages.begin(), pages.end(), page) != pages.end())
            continue;
        // Pages with their own file are found in one reading of their directories; the
        // manual program (a process per page, reading each page) is asked about the rest.
        if (loc->hasPageFile(_pageFiles)) {
            learnPage(page, true);
            continue;
        }
        // pages and jobs grow together: index i means the same page in both, and groups and single
        // store these indexes.
        pages.push_back(page);
        jobs.push_back(loc->makeManCmd(true));
    }
    // One run of the manual program answers for many pages at once when it finds them all
    // (it takes "section name" pairs); only when one is missing are they asked one by one,
    // to learn which.
    // Its time grows with the pages asked about: a few pages a run, the runs side by side.
    const size_t pagesPerRun = 4;
    std::vector<size_t> single;
    std::vector<std::vector<size_t>> groups;
    std::vector<ProcessRunner::Args> combined;
    for (size_t i = 0; i < jobs.size(); i++) {
        auto dashes = std::find(jobs[i].begin(), jobs[i].end(), "--");
        // With a section the tail is "--", "3", "printf", a distance of 3; without one it is "--",
        // "printf", a distance of 2.
        if (jobs[i].end() - dashes != 3) {
            single.push_back(i); // no section: it would take the one before it
            continue;
        }
        ProcessRunner::Args prefix(jobs[i].begin(), dashes + 1);
        size_t g = 0;
        // Looks for a group with room and the same options up to "--", since one run can have only
        // one -M path. Ten pages under one path thus form groups of 4, 4 and 2.
        while (g < combined.size() &&
               (groups[g].size() >= pagesPerRun ||
                !std::equal(prefix.begin(), prefix.end(), combined[g].begin())))
            g++;
        if (g == combined.size()) {
            combined.push_back(prefix);
            groups.emplace_back();
        }
        combined[g].insert(combined[g].end(), dashes + 1, jobs[i].end());
        groups[g].push_back(i);
    }
    std::vector<std::string> outputs;
    std::vector<int> statuses =
        ProcessRunner::runAll(combined, outputs, ManPageLoc::CHECK_TIME_LIMIT_MS);
    for (size_t g = 0; g < groups.size(); g++)
        for (size_t i : groups[g]) {
            // Success of the run vouches for all its pages; any other status does not tell which
            // page was the cause, so the whole group is asked again singly.
            if (statuses[g] == 0)
                learnPage(pages[i], true);
            else
                single.push_back(i);
        }
    // A handful at a time: each is a short program, most of its time spent starting.
    const size_t together = 8;
    for (size_t first = 0; first < single.size(); first += together) {
        // The last batch may be smaller: 20 pages run as 8, 8 and 4.
        size_t n = std::min(together, single.size() - first);
        std::vector<ProcessRunner::Args> batch;
        for (size_t k = first; k < first + n; k++)
            batch.push_back(jobs[single[k]]);
        statuses = ProcessRunner::runAll(batch, outputs, ManPageLoc::CHECK_TIME_LIMIT_MS);
        for (size_t k = 0; k < n; k++)
            learnCheck(pages[single[first + k]], statuses[k]);
    }
}

// The caller owns the returned array and its locations; it may be null. A maxDocs of -1 sets no
// limit, while 0 keeps no result.
InfoLocArray* ManPageLocMgr::search(QueryNode* parsedQuery, JmStrArray&, int, int maxDocs)
{
    _stopPrograms = false;
    // The words' listings run side by side; each is then filtered as before.
    prefetchListings(parsedQuery);
    InfoLocArray* result = searchAllNodes(parsedQuery);
    if (result && maxDocs != -1 && maxDocs >= 0 &&
        static_cast<unsigned int>(maxDocs) < result->length()) {
        // The surplus locations are deleted before their pointers are removed. With 12 results and
        // a maxDocs of 5, indexes 5 to 11 are deleted and 7 entries removed.
        for (unsigned int i = static_cast<unsigned int>(maxDocs); i < result->length(); i++)
            delete (*result)[i];
        result->remove(static_cast<unsigned int>(maxDocs),
                       result->length() - static_cast<unsigned int>(maxDocs));
    }
    return result;
}

// A result must match every node: the first node's locations are the base, and merge drops those
// that a later node did not find. Gives null for an empty query or as soon as a merge leaves
// nothing, but an empty array when a lone node finds nothing.
InfoLocArray* ManPageLocMgr::searchAllNodes(QueryNode* parsedQuery)
{
    InfoLocArray* result = nullptr;
    for (QueryNode* node = parsedQuery; node; node = node->next) {
        InfoLocArray* found = searchUsingNode(node);
        if (!result) {
            result = found;
            continue;
        }
        merge(*result, *found);
        deleteAll(found);
        if (result->length() == 0) {
            delete result;
            return nullptr;
        }
    }
    return result;
}

InfoLocArray* ManPageLocMgr::searchUsingNode(QueryNode* node)
{
    InfoLocArray* locs = new InfoLocArray;
    if (node->words.length() == 0)
        return locs;
    // The program sees only the first word; filterResults then holds the lines against all words
    // of the node.
    JmStr listing = searchForSubstr(node->words[0]);
    filterResults(node, listing, *locs);
    return locs;
}

// Gives the word's listing from the cache or from a run of the program. An empty text stands for a
// stopped search, a failure or no match, and filterResults makes no locations of it.
JmStr ManPageLocMgr::searchForSubstr(JmStr substr)
{
    ProcessRunner::Args argv = manProgramArgs(_manPath);
    argv.insert(argv.end(), {"-k", "--", static_cast<char*>(substr)});
    std::string output;
    int status;
    std::string word(static_cast<char*>(substr));
    if (const Listing* known = knownListing(word)) {
        status = known->status;
        output = known->output;
    } else {
        // The listing cuts a line at the terminal width (80 columns without a terminal) and
        // marks a clipped name with "...": a result must carry the page's real name, as its
        // availability and its page are looked up by it.
        std::vector<std::string> outputs;
        status = runWatched({argv}, outputs, SEARCH_TIME_LIMIT_MS, {"MANWIDTH=100000"})[0];
        output = outputs[0];
        learnListing(word, status, output);
    }
    // A stopped search reports nothing.
    if (_stopPrograms)
        return JmStr();
    if (status == -1 || status == -2) {
        SourceError::post("Couldn't execute man page search.");
        return JmStr();
    }
    static const JmSLinearPat nothing("No manual entries seem appropriate for");
    JmStr listing(output.c_str());
    // The message is looked for as well as the status, so that a program that reports no match
    // with status 0 does not have its message taken for a page.
    if (status != 0 || nothing.find(listing) >= 0)
        return JmStr();
    return listing;
}

void ManPageLocMgr::filterResults(QueryNode* node, JmStr& results, InfoLocArray& locs)
{
    unsigned int posn = results.skip(0, '\n');
    while (posn < results.length()) {
        JmStr line = results.token(posn, '\n');
        filterResult(node, line, locs);
    }
}

// Splits a matching line into name, section and title. In "printf (3c) - formatted output" the
// parenthesis is at 7, so the name is the first 6 characters; the closing one at 10 gives the 2
// characters "3c"; the dash at 12 gives a title from 14 on.
void ManPageLocMgr::filterResult(QueryNode* node, JmStr& result, InfoLocArray& locs)
{
    if (!matchNode(node, result))
        return;
    unsigned int length = result.length();
    unsigned int p = result.next(0, '(');
    unsigned int last = p > 0 ? p - 1 : 0;
    while (last > 0 && isspace(static_cast<unsigned char>(result[last])))
        last--;
    JmStr name = last > 0 ? result.head(last + 1) : JmStr();
    if (name.length() == 0)
        return;
    JmStr section;
    unsigned int close = p < length ? result.next(p, ')') : length;
    if (close < length)
        section = result.extract(p + 1, close - p - 1);
    // The whole line serves as the title when no dash follows the parenthesis. The search starts
    // there so that a hyphen in the name, as in "git-log (1)", is not taken for the separator.
    JmStr title = result;
    unsigned int dash = p < length ? result.next(p, '-') : length;
    if (dash + 1 < length) {
        unsigned int start = result.skip(dash + 1, whiteSpace);
        title = result.extract(start, length - start);
    }
    ManPageLoc* loc = new ManPageLoc(this, InfoLoc::DYNAMIC_LOCID, nullptr);
    // The path stays empty, so ManPageLoc::path falls back to the manager's own manual path.
    loc->init(name, section, title, JmStr());
    loc->setNumHits(1);
    locs.append(loc);
}

// Tells whether the node's words occur in the line in their order, with at most blanks between
// them, as whole words and regardless of case. The words "open" and "file", the second truncated,
// become "open[ \t]*file[^ \t]*".
bool ManPageLocMgr::matchNode(QueryNode* node, JmStr& result)
{
    // Works on a copy, since filterResult still takes the name and title from the line in its own
    // case.
    JmStr line = result.copy();
    line.lower();
    JmStr expression;
    bool lastTrunc = false;
    for (unsigned int i = 0; i < node->words.length(); i++) {
        if (i > 0)
            expression.append("[ \t]*");
        expression.append(escapeWord(node->words[i]));
        lastTrunc = i < node->trunc.length() && node->trunc[i];
        if (lastTrunc)
            expression.append("[^ \t]*");
    }
    JmRegEx pattern(expression);
    unsigned int length = line.length();
    unsigned int from = 0;
    while (from <= length) {
        int start, end;
        pattern.bracket(static_cast<char*>(line) + from, start, end);
        if (start < 0)
            return false;
        unsigned int s = from + static_cast<unsigned int>(start);
        unsigned int e = from + static_cast<unsigned int>(end);
        // The expression sees only the text from "from" on, so the character before the occurrence
        // is checked in the full line. "print" is rejected in "printf" because an "f" follows it,
        // unless the word is truncated.
        bool wordStart = s == 0 || isBoundary(line[s - 1]);
        bool wordEnd = e >= length || lastTrunc || isBoundary(line[e]);
        if (wordStart && wordEnd)
            return true;
        if (e >= length)
            return false;
        // Go on after a rejected occurrence, wherever it began.
        from = e > s ? e : s + 1;
    }
    return false;
}

// Keeps in dest only the locations that src has too, comparing command, section and path but not
// the title. src is left as it is, for the caller to delete.
void ManPageLocMgr::merge(InfoLocArray& dest, InfoLocArray& src)
{
    // Runs from the end so that a removal does not shift the entries still to be looked at.
    for (unsigned int i = dest.length(); i > 0; i--) {
        InfoLoc* loc = dest[i - 1];
        bool kept = false;
        for (unsigned int j = 0; j < src.length() && !kept; j++)
            kept = *loc == *src[j];
        if (!kept) {
            delete loc;
            dest.remove(i - 1, 1);
        }
    }
}
