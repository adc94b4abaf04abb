/*
 * Turns watch calls into daemon requests and the daemon's answers into DWKEvent records. A
 * connection is opened first; each request then carries a number, under which the process-wide
 * DWKRequestTable keeps the user data and whether the initial listing has ended. DWKNextEvent
 * reads one message, parses it and looks its number up there, so the table decides both the user
 * data and, for some letters, the event code.
 */
#include "vordix/watch/DWK.h"

#include "vordix/watch/Client.h"
#include "vordix/watch/DWKMessage.h"
#include "vordix/watch/DWKRequestTable.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <syslog.h>
#include <unistd.h>

namespace {

// Request numbers are never reused within a process.
int nextRequestNumber = 1;

void sendRequest(DWKConnection* conn, const std::string& msg)
{
    // Passes msg.size(), not a string length, because a message can hold zero bytes in its middle.
    conn->client->WriteToServer(conn->fd, msg.data(), (int)msg.size());
}

int newNumberedRequest(const char* path, DWKRequest* req)
{
    // The number is taken before the path is checked, so a refused path uses one up; the callers
    // return before anything is registered or sent.
    req->reqnum = nextRequestNumber++;
    if (strlen(path) > DWK_FILENAME_MAX) {
        syslog(LOG_ALERT, "path too long\n");
        errno = ENAMETOOLONG;
        return -1;
    }
    return 0;
}

int simpleRequest(DWKConnection* conn, DWKRequest* req, char letter)
{
    sendRequest(conn, DWKrequestMessage(letter, req->reqnum, getuid(), getgid()));
    return 0;
}

int readGroups(gid_t* groups)
{
    // getgroups fails when the process has more groups than the array holds. That counts as no
    // groups, and the message then carries the process's own group.
    int n = getgroups(DWK_MAX_GROUPS, groups);
    return n < 0 ? 0 : n;
}

// Applies the event letter to the code and to the request table.
void applyLetter(DWKEvent* event, char letter)
{
    DWKRequestTable& table = DWKRequestTable::process();
    int reqnum = event->fr.reqnum;
    switch (letter) {
    case 'c':
    case 'C':
        event->code = DWK_CHANGED;
        break;
    case 'A':
    case 'n':
        event->code = DWK_DELETED;
        break;
    case 'X':
    case 'x':
        event->code = DWK_START_EXECUTING;
        break;
    case 'Q':
    case 'q':
        event->code = DWK_STOP_EXECUTING;
        break;
    case 'F':
    case 'e':
        // The same letter means two things. For request 7, F gives DWK_EXISTS until P has arrived
        // for 7, and DWK_CREATED from then on.
        event->code = table.endOfListing(reqnum) ? DWK_CREATED : DWK_EXISTS;
        break;
    case 'D':
        event->code = table.endOfListing(reqnum) ? DWK_CHANGED : DWK_EXISTS;
        break;
    case 'P':
        event->code = DWK_END_EXIST;
        table.setEndOfListing(reqnum);
        break;
    case 'G':
        event->code = DWK_ACKNOWLEDGE;
        // The acknowledgement is the last use of the slot: after it the number has no user data
        // and the slot can serve another request.
        table.release(reqnum);
        break;
    default:
        break;
    }
}

} // namespace

namespace {

unsigned long dwkProgram = DWK_PROGRAM;

} // namespace

void DWKSetProgram(unsigned long program)
{
    dwkProgram = program ? program : static_cast<unsigned long>(DWK_PROGRAM);
}

int DWKOpen(DWKConnection* conn)
{
    return DWKOpen2(conn, nullptr);
}

int DWKOpen2(DWKConnection* conn, const char* appName)
{
    DWKRequestTable::process();
    Client* client = new Client();
    // INADDR_LOOPBACK is in host byte order, as AddServer expects.
    int fd = client->AddServer(INADDR_LOOPBACK, dwkProgram, DWK_VERSION);
    if (fd < 0) {
        // On failure conn is left untouched, so the caller has nothing to close.
        delete client;
        return -1;
    }
    conn->fd = fd;
    conn->client = client;
    if (appName)
        sendRequest(conn, DWKopenMessage(getuid(), getgid(), appName));
    return 0;
}

int DWKClose(DWKConnection* conn)
{
    // The navigator opens a new connection for every watch: release the socket with it.
    delete conn->client;
    // With the pointer cleared, a second close deletes null, which does nothing.
    conn->client = nullptr;
    conn->fd = -1;
    return 0;
}

int DWKMonitor(DWKConnection* conn, const char* path, DWKRequest* req, void* userData, int letter)
{
    // Registered before the request goes out, so that the first event already finds its user data.
    DWKRequestTable::process().registerRequest(req->reqnum, userData);
    gid_t groups[DWK_MAX_GROUPS];
    int count = readGroups(groups);
    sendRequest(conn, DWKwatchMessage((char)letter, req->reqnum, getuid(), groups, count, path));
    return 0;
}

int DWKMonitorDirectory(DWKConnection* conn, const char* path, DWKRequest* req, void* userData)
{
    if (newNumberedRequest(path, req) < 0)
        return -1;
    return DWKMonitor(conn, path, req, userData, 'M');
}

int DWKMonitorFile(DWKConnection* conn, const char* path, DWKRequest* req, void* userData)
{
    if (newNumberedRequest(path, req) < 0)
        return -1;
    return DWKMonitor(conn, path, req, userData, 'W');
}

int DWKMonitorDirectory2(DWKConnection* conn, const char* path, DWKRequest* req)
{
    // The caller must have set req->reqnum: no number is assigned and the path length is not
    // checked. The number itself serves as user data.
    return DWKMonitor(conn, path, req, (void*)(long)req->reqnum, 'M');
}

int DWKMonitorFile2(DWKConnection* conn, const char* path, DWKRequest* req)
{
    return DWKMonitor(conn, path, req, (void*)(long)req->reqnum, 'W');
}

int DWKMonitorCollection(DWKConnection* conn, const char* path, DWKRequest* req, void* userData,
                         int depth, const char* mask)
{
    if (newNumberedRequest(path, req) < 0)
        return -1;
    if (userData)
        DWKRequestTable::process().registerRequest(req->reqnum, userData);
    gid_t groups[DWK_MAX_GROUPS];
    int count = readGroups(groups);
    sendRequest(conn,
                DWKcollectionMessage(req->reqnum, getuid(), groups, count, path, depth, mask));
    return 0;
}

int DWKSuspendMonitor(DWKConnection* conn, DWKRequest* req)
{
    return simpleRequest(conn, req, 'S');
}

int DWKResumeMonitor(DWKConnection* conn, DWKRequest* req)
{
    return simpleRequest(conn, req, 'U');
}

int DWKCancelMonitor(DWKConnection* conn, DWKRequest* req)
{
    // The table slot is kept here. It is released when the daemon's G answer is read, so events
    // still on their way find their user data.
    return simpleRequest(conn, req, 'C');
}

int DWKDebugLevel(DWKConnection* conn, int level)
{
    static const char letters[] = {'E', 'D', 'V'};
    if (level < 0 || level > 2)
        return -1;
    // Level 1 sends D, a newline and a zero byte. The message carries no request number.
    sendRequest(conn, std::string(1, letters[level]) + "\n" + std::string(1, '\0'));
    return 1;
}

int DWKPending(DWKConnection* conn)
{
    ServerEntry* e = conn->client->FirstEntry();
    // Bytes already moved into the entry's buffer no longer show in poll, so a waiting message
    // must be looked for first.
    if (e && e->ready)
        return 1;
    pollfd p = {conn->fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 ? 1 : 0;
}

int DWKNextEvent(DWKConnection* conn, DWKEvent* event)
{
    Client* client = conn->client;
    ServerEntry* e = client->FirstEntry();
    if (!e)
        return -1;
    if (!e->ready) {
        // At most one read per call. The socket is a blocking one, so this waits when no input is
        // there; DWKPending can be asked beforehand. A message that is still incomplete gives 0, a
        // lost connection -1.
        if (client->DoClientIn(e) < 0 || e->eof)
            return -1;
        if (!e->ready)
            return 0;
    }
    char text[DWK_FILENAME_MAX];
    int length = client->ReadFromServer(e->fd, text, sizeof text);
    if (length < 0)
        return -1;
    // ReadFromServer returns the full message length, which can exceed what it copied into text.
    size_t kept = (size_t)length < sizeof text ? (size_t)length : sizeof text;
    DWKEventText parsed = DWKparseEvent(text, kept);
    event->fr.reqnum = parsed.reqnum;
    size_t n = parsed.name.copy(event->filename, sizeof event->filename - 1);
    event->filename[n] = '\0';
    // Must come before applyLetter, which clears the slot on a G event.
    event->userdata = DWKRequestTable::process().userData(parsed.reqnum);
    applyLetter(event, parsed.letter);
    return 1;
}
