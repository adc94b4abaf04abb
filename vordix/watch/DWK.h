// Client of the file-alteration-monitor daemon: a procedural interface over one Client
// connection, as the navigator uses it to notice library updates.
#ifndef VORDIX_DWK_H
#define VORDIX_DWK_H

class Client;

// The connection to the daemon; the caller may watch fd for input.
struct DWKConnection {
    int fd;
    Client* client;
};

// Names one watch in every message about it.
struct DWKRequest {
    int reqnum;
};

enum { DWK_FILENAME_MAX = 1024 };

struct DWKEvent {
    DWKConnection* fc; // not filled by this client
    DWKRequest fr;
    char* hostname; // not filled by this client
    char filename[DWK_FILENAME_MAX];
    void* userdata;
    int code;
};

// Event codes, as DWKNextEvent sets them.
enum {
    DWK_CHANGED = 1,
    DWK_DELETED = 2,
    DWK_START_EXECUTING = 3,
    DWK_STOP_EXECUTING = 4,
    DWK_CREATED = 5,
    DWK_ACKNOWLEDGE = 7,
    DWK_EXISTS = 8,
    DWK_END_EXIST = 9
};

// The daemon's registration with the portmapper.
enum { DWK_PROGRAM = 391002, DWK_VERSION = 1 };

// The program number that DWKOpen looks up (0: DWK_PROGRAM); a navigator can be pointed at a
// daemon registered under a number of its own (the "monitorProgram" resource).
void DWKSetProgram(unsigned long program);

int DWKOpen(DWKConnection* conn);
int DWKOpen2(DWKConnection* conn, const char* appName);
int DWKClose(DWKConnection* conn);

int DWKMonitor(DWKConnection* conn, const char* path, DWKRequest* req, void* userData, int letter);
int DWKMonitorDirectory(DWKConnection* conn, const char* path, DWKRequest* req, void* userData);
int DWKMonitorFile(DWKConnection* conn, const char* path, DWKRequest* req, void* userData);
int DWKMonitorDirectory2(DWKConnection* conn, const char* path, DWKRequest* req);
int DWKMonitorFile2(DWKConnection* conn, const char* path, DWKRequest* req);
int DWKMonitorCollection(DWKConnection* conn, const char* path, DWKRequest* req, void* userData,
                         int depth, const char* mask);

int DWKSuspendMonitor(DWKConnection* conn, DWKRequest* req);
int DWKResumeMonitor(DWKConnection* conn, DWKRequest* req);
int DWKCancelMonitor(DWKConnection* conn, DWKRequest* req);
int DWKDebugLevel(DWKConnection* conn, int level);

int DWKPending(DWKConnection* conn);
int DWKNextEvent(DWKConnection* conn, DWKEvent* event);

#endif
