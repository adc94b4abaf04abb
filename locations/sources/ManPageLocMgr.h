#ifndef MANPAGELOCMGR_H
#define MANPAGELOCMGR_H

#include "locations/framework/InfoLocMgr.h"
#include "locations/sources/ManPageFiles.h"
#include "locations/sources/ProcessRunner.h"

#include <atomic>
#include <ctime>
#include <future>
#include <map>
#include <string>
#include <utility>
#include <vector>
#pragma GCC visibility push(default)

class ManPageHash;
class QueryNode;

// The manual-page source: searches the manual's one-line descriptions with the manual
// program's keyword option and keeps the lines that hold the user's phrase.
class ManPageLocMgr : public InfoLocMgr {
public:
    // Time limit of a keyword listing.
    enum { SEARCH_TIME_LIMIT_MS = 30000 };

    ManPageLocMgr();
    ~ManPageLocMgr() override;

    bool init(InfoLocDB* db) override;
    // Key "path": the manual search path (empty: the manual program's own).
    bool init(InfoLocDB* locDB, JmStr& attrs);
    void shutdown() override;
    InfoLoc* create(JmStr uniqueID, JmStrArray* pointers, AttrValArray& ava) override;
    // The pages whose listing line holds every phrase; null for an empty query or when the
    // phrases share no page.
    InfoLocArray* search(QueryNode* parsedQuery, JmStrArray& subsets, int flags,
                         int maxDocs) override;
    int searchable() override;
    int viewable() override;

    InfoLocDB* locDB() { return _locDB; }
    ManPageHash* locHash() { return _locHash; }
    JmStr& manPath() { return _manPath; }

    // Settings: the manual program ("manProgram", /usr/bin/man), the formatter that strips
    // overstrikes ("colProgram", col) and the terminal ("manTerminal", xqsh; xterm when that
    // is not installed).
    JmStr manProgram();
    JmStr colProgram();
    JmStr terminal();
    // The manual program with the search-path option for path, when path is not empty.
    ProcessRunner::Args manProgramArgs(const JmStr& path);
    // The directories the manual program looks in for path ("dir:dir"): path itself, or the
    // program's own search path when path is empty (asked once; empty when it cannot say).
    std::string searchPath(const JmStr& path);
    // The manual directories as read for the current result list (read afresh for each).
    ManPageFiles& pageFiles() { return _pageFiles; }

    InfoLocArray* searchUsingNode(QueryNode* node);
    // Every phrase's pages that all phrases share; null when none.
    InfoLocArray* searchAllNodes(QueryNode* parsedQuery);
    // The keyword listing for substr; empty when nothing was found or it failed.
    JmStr searchForSubstr(JmStr substr);
    // Runs the keyword listings of every phrase of the query that are not known yet at once,
    // for searchForSubstr to find. Listings are kept for a few minutes (a later search with
    // the same words asks no program), so pages installed meanwhile show soon.
    void prefetchListings(QueryNode* parsedQuery);
    // What an availability check learnt of a page ("path", section and name): true with
    // found set when it is known.
    bool knownPage(const std::string& page, bool& found) const;
    void learnPage(const std::string& page, bool found);
    // Keeps what a check of the page ended with; only a decided answer is kept (a program
    // that did not start or ran out of time is asked again).
    void learnCheck(const std::string& page, int status);
    // The pages not checked yet are checked side by side, a few at a time.
    void checkAvailability(InfoLocArray& locs) override;
    // Starts the keyword listings of the query's words that are not known yet, and the question
    // for the program's search path when it was not asked yet, in a thread of their own; the
    // search takes them over when it comes.
    void prepareSearch(QueryNode* query) override;
    // Drops the kept keyword listings: the next search asks the manual program again.
    void forgetListings();
    void filterResults(QueryNode* node, JmStr& results, InfoLocArray& locs);
    void filterResult(QueryNode* node, JmStr& result, InfoLocArray& locs);
    // True when the line holds the phrase's words in order, each starting and ending at
    // word boundaries (a truncated word may end anywhere).
    bool matchNode(QueryNode* node, JmStr& result);
    // Keeps in dest only the locations equal to one of src, deleting the others.
    void merge(InfoLocArray& dest, InfoLocArray& src);

private:
    InfoLocDB* _locDB;
    ManPageHash* _locHash;
    JmStr _manPath;
    struct Listing {
        int status;
        std::string output;
        time_t when;
    };
    enum { listingLifeSeconds = 300, listingsKept = 32 };
    std::string listingKey(const std::string& word) const;
    const Listing* knownListing(const std::string& word) const;
    void learnListing(const std::string& word, int status, const std::string& output);
    // Keyword listings by manual path and word.
    std::map<std::string, Listing> _listings;
    // The query's words not listed yet.
    std::vector<std::string> unknownWords(QueryNode* query) const;
    std::vector<ProcessRunner::Args> listingJobs(const std::vector<std::string>& words);
    // The manual program's run that prints its search path, and what it answered.
    ProcessRunner::Args searchPathJob();
    void learnSearchPath(int status, const std::string& output);
    // Waits for listings started ahead and keeps them.
    void finishPrepared();
    // Runs jobs as ProcessRunner::runAll does, waiting as awaitPrograms does.
    std::vector<int> runWatched(const std::vector<ProcessRunner::Args>& jobs,
                                std::vector<std::string>& outputs, int timeoutMs,
                                const ProcessRunner::Args& env);
    // Waits for programs running in another thread while the application's events are
    // handled: a cancelled search or a quitting application stops them at once.
    void awaitPrograms(std::future<void>& running);
    // Set to stop the programs that run: they are killed and their listings not kept.
    std::atomic<bool> _stopPrograms {false};
    // Listings started ahead of the search, and the search path when it was not known: the
    // thread touches only the outputs and statuses.
    std::future<void> _prepared;
    std::vector<std::string> _preparedWords, _preparedOutputs;
    std::vector<int> _preparedStatuses;
    bool _preparingPath = false;
    std::map<std::string, bool> _knownPages;
    std::string _programPath;
    bool _programPathAsked = false;
    ManPageFiles _pageFiles;
};

#pragma GCC visibility pop
#endif
