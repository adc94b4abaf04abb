// The update menu's commands: installing the library from the distribution CD, and opening
// the update page of the web site.
#include "vordix/controller/Vord.h"

#include <unistd.h>

#include <string>

#include "locations/sources/GlimLocMgr.h"
#include "locations/sources/ProcessRunner.h"
#include "locations/sources/WebBrowser.h"
#include "platform/wf/WfApp.h"
#include "platform/wf/WfGetResource.h"
#include "platform/wf/WfSharedDialogs.h"

namespace {

const char* const defaultCDDir = "/CDROM/dist";
const char* const defaultInstaller = "/usr/sbin/Parcelmaster";
const char* const defaultHomePagePath = "/support/vordixon/update.html";

// The release without its dots: 6.2 gives 62.
JmStr releaseDigits(const JmStr& release)
{
    JmStr digits;
    for (unsigned int i = 0; i < release.length(); i++)
        if (release[i] != '.')
            digits.append(release[i]);
    return digits;
}

// The images to select: the navigator, the task-card viewer and the task procedures, the
// administration books of the release, then its navigation and task-card libraries.
JmStr installImages(const JmStr& digits)
{
    return JmStr("vordix,plenoma,quor_vel,") | "ostrel_admin" | digits | ",ostrel_netadmin" |
           digits | ",ostrel_relnotes," | "vordix_lib" | digits | ",plenoma_lib" | digits;
}

// Asks again with message until dir can be read and searched; false when the user gives up.
bool waitForDirectory(const JmStr& dir, const char* message)
{
    while (access(dir, R_OK | X_OK) != 0)
        if (getTheQuestionDialog()->postAndWait(message) != WF_DIALOG_OK)
            return false;
    return true;
}

} // namespace

void Vord::updateFromCD(Widget, XtPointer)
{
    if (getTheQuestionDialog()->postAndWait("insertCDMsg") != WF_DIALOG_OK)
        return;
    JmStr cdDir = stringResource("cdDistDir", defaultCDDir);
    if (!waitForDirectory(cdDir, "cdTryAgainMsg"))
        return;
    JmStr libDir = cdDir | "/lib_" | releaseDigits(_prefs.os);
    if (!waitForDirectory(libDir, "cdNoLibMsg"))
        return;
    getTheWarningDialog()->postBlocked("viewerWarningMsg");
    theApplication->busy();
    JmStr installer = stringResource("installerCommand", defaultInstaller);
    pid_t started = ProcessRunner::startBackground(
        {static_cast<char*>(installer), "-f", static_cast<char*>(libDir), "-I",
         static_cast<char*>(installImages(releaseDigits(_prefs.os)))});
    theApplication->notBusy();
    if (started < 0)
        getTheErrorDialog()->postBlocked("installerErr");
    else
        getTheWarningDialog()->post("cdInstallMsg");
}

JmStr Vord::updatePageURL()
{
    JmStr host = _prefs.glimHost.length() > 0 ? _prefs.glimHost : JmStr(GlimLocMgr::defaultHost);
    return JmStr("http://") | host | stringResource("homePagePath", defaultHomePagePath);
}

// A browser that fails after the update page was announced as opening: the failure is the
// one outcome shown, the announcement goes.
void Vord::browserFailed(WfCallbackObject*, void*, void*)
{
    WfMessageDialog* info = getTheInfoDialog();
    if (info->isPosted() && std::string(info->messageText()) == WfResolveMessage("updateLaunchMsg"))
        info->unpost();
}

void Vord::updateFromWeb(Widget, XtPointer)
{
    JmStr url = updatePageURL();
    theApplication->busy();
    // The page is announced only when a browser was started; a failure has been shown.
    if (_webBrowser->launch(url))
        getTheInfoDialog()->postBlocked("updateLaunchMsg");
    theApplication->notBusy();
}
