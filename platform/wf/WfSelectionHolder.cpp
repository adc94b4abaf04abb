/*
 * Finds the process behind a selection's owner window: the X server gives the process id, and
 * /proc gives the user and the program name. WfSelectionHolder::of fills these in order, and what
 * it cannot learn keeps its default, which isOurs and describe take as unknown.
 */
#include "platform/wf/WfSelectionHolder.h"

#include <X11/extensions/XRes.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/wf/WfXErrorTrap.h"

namespace {

// The process the server took the window's client for when it connected; -1 when it does not
// know (a client over the network, or no resource extension).
pid_t clientProcess(Display* dpy, Window window)
{
    int event = 0, error = 0;
    if (!XResQueryExtension(dpy, &event, &error))
        return -1;
    XResClientIdSpec wanted = {window, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    pid_t pid = -1;
    // The window may vanish between the owner lookup and this query; an X error then gives -1,
    // whatever was read.
    WfXErrorTrap trap(dpy);
    if (XResQueryClientIds(dpy, 1, &wanted, &count, &ids) == Success) {
        for (long i = 0; i < count; ++i)
            if (XResGetClientIdType(&ids[i]) == XRES_CLIENT_ID_PID)
                pid = XResGetClientPid(&ids[i]);
        XResClientIdsDestroy(count, ids);
    }
    return trap.failed() ? -1 : pid;
}

std::string userName(uid_t uid)
{
    struct passwd* entry = getpwuid(uid);
    return entry && entry->pw_name ? entry->pw_name : std::to_string((long)uid);
}

} // namespace

WfSelectionHolder WfSelectionHolder::of(Display* dpy, Atom selection)
{
    WfSelectionHolder holder;
    holder.window = XGetSelectionOwner(dpy, selection);
    if (holder.window == None)
        return holder;
    holder.pid = clientProcess(dpy, holder.window);
    if (holder.pid <= 0)
        return holder;
    std::string folder = "/proc/" + std::to_string((long)holder.pid);
    struct stat st;
    // The folder of a process in /proc normally belongs to its effective user. When stat fails,
    // uid keeps (uid_t)-1 and isOurs is false.
    if (stat(folder.c_str(), &st) == 0)
        holder.uid = st.st_uid;
    std::ifstream comm(folder + "/comm");
    std::getline(comm, holder.program);
    return holder;
}

bool WfSelectionHolder::isOurs() const
{
    // Both must be known: a remote holder has no pid here, so it never counts as the user's.
    return pid > 0 && uid == getuid();
}

std::string WfSelectionHolder::describe() const
{
    if (pid <= 0)
        return "a client whose process the server does not know";
    std::string text = "process " + std::to_string((long)pid);
    if (!program.empty())
        text += " (" + program + ")";
    return text + (uid == (uid_t)-1 ? std::string(", whose user is unknown")
                                    : " of user " + userName(uid));
}
