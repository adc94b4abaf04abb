#ifndef GLIMLOCMGR_H
#define GLIMLOCMGR_H

#include "locations/framework/InfoLocMgr.h"
#include "platform/wf/WfCallbackObject.h"
#pragma GCC visibility push(default)

class GlimHash;
class WebBrowser;

// The web-site search source (type "Glim"): sends queries to the site's search script over
// HTTP/1.0, reads the result lines into locations, offers the site's sections as subsets and
// opens pages in the outside browser. Configuration: "browser", "host" (the service's host,
// "name" or "name:port") and "netAvailable".
class GlimLocMgr : public InfoLocMgr, public WfCallbackObject {
public:
    // The service host of an empty setting.
    static const char* const defaultHost;

    GlimLocMgr();
    ~GlimLocMgr() override;

    bool init(InfoLocDB* db) override;
    bool init(InfoLocDB* db, JmStr& params);
    void shutdown() override;
    void setupForSearch() override;
    InfoLoc* create(JmStr cookie, JmStrArray* pointers, AttrValArray& attributes) override;
    InfoLocArray* search(QueryNode* query, JmStrArray& subsets, int flags, int maxHits) override;
    int searchable() override;
    int viewable() override;

    JmStr& glimHost() { return _glimHost; }
    WebBrowser* browser() { return _browser; }
    InfoLocDB* locDB() { return _locDB; }
    GlimHash* locHash() { return _locHash; }
    unsigned char netAvailable() { return _netAvailable; }
    int socksInitialized() const { return _bSocksInit; }
    int useSocks() const { return _useSocks; }

    void getSubsets(JmStr& text);
    void defaultSubsets();
    JmStr makeGlimQuery(QueryNode* query);
    JmStr escapeForURL(JmStr text);
    // The request path of a search (see search).
    JmStr makeSearchPath(QueryNode* query, JmStrArray& subsets, int flags, int maxHits);
    // Appends the locations of the reply's result lines, at most maxHits of them (-1: all).
    void parseResults(JmStr& reply, InfoLocArray* out, int maxHits = -1);
    void parseResult(JmStr line, InfoLocArray* out);

    // The HTTP/1.0 client. getURL fetches path from host (port 80 unless host ends in
    // ":port"): 1 with the reply's body in result; 0 with a text for the user in error, or
    // with an empty error when the fetch was cancelled.
    int getURL(JmStr& result, char* host, char* path, char* postData, int useSocks, JmStr& error);
    int sendReq(int socket, char* requestLine, char* host, char* postData, JmStr& error);
    JmStr connectErr(JmStr text, JmStr host);

    // Limits of one fetch: seconds for the connection and for each wait for reply data, and
    // the largest reply taken.
    int searchTimeout() const { return _searchTimeout; }
    void searchTimeout(int seconds) { _searchTimeout = seconds; }
    unsigned int maxReply() const { return _maxReply; }
    void maxReply(unsigned int bytes) { _maxReply = bytes; }

private:
    enum FetchOutcome { FETCH_FAILED = 0, FETCH_DONE = 1, FETCH_RESET = 2 };

    int fetchOnce(JmStr& result, const char* host, const char* path, const char* postData,
                  int useSocks, JmStr& error);
    int connectSocket(int fd, const char* host, int useSocks, JmStr& error);
    int readReply(int fd, JmStr& result, const char* host, JmStr& error);
    // 1 when every byte went out; else the failed send's result.
    int writeAll(int fd, const char* data, unsigned int length);
    // Lets the window system run, then tells whether the user asked to stop.
    bool cancelled();
    // Waits up to 100 ms for the socket; 1 ready, 0 not yet, -1 failed.
    int waitFor(int fd, short events);

    unsigned char _netAvailable;
    JmStr _glimHost;
    WebBrowser* _browser;
    InfoLocDB* _locDB;
    GlimHash* _locHash;
    int _searchTimeout;
    int _bSocksInit;
    int _useSocks;
    int _retry;
    unsigned int _maxReply;
    // Set while a fetch runs under a posted interrupt dialog, whose Cancel then stops it.
    bool _watchInterrupt;
};

#pragma GCC visibility pop
#endif
