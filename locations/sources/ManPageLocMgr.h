#ifndef MANPAGELOCMGR_H
#define MANPAGELOCMGR_H
#pragma GCC visibility push(default)

#include "locations/framework/InfoLocMgr.h"
#include "locations/sources/ProcessRunner.h"

#include <map>
#include <string>
#include <utility>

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

    InfoLocArray* searchUsingNode(QueryNode* node);
    // Every phrase's pages that all phrases share; null when none.
    InfoLocArray* searchAllNodes(QueryNode* parsedQuery);
    // The keyword listing for substr; empty when nothing was found or it failed.
    JmStr searchForSubstr(JmStr substr);
    // Runs the keyword listings of every phrase of the query at once, for searchForSubstr
    // to find during this search.
    void prefetchListings(QueryNode* parsedQuery);
    // What an availability check learnt of a page ("path", section and name): true with
    // found set when it is known.
    bool knownPage(const std::string& page, bool& found) const;
    void learnPage(const std::string& page, bool found);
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
    // Listings fetched for the search under way, by word.
    std::map<std::string, std::pair<int, std::string>> _listings;
    std::map<std::string, bool> _knownPages;
};

#pragma GCC visibility pop
#endif
