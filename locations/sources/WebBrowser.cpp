#include "locations/sources/WebBrowser.h"

#include "locations/sources/SourceError.h"
#include "platform/wf/WfProgram.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <strings.h>

#include <sys/stat.h>
#include <unistd.h>

const char* const WebBrowser::defaultPath = "/usr/bin/X11/netscape";
const char* const WebBrowser::fallbackCommand = "xdg-open";
const char* const WebBrowser::failedCallback = "failedCallback";

namespace {

bool isExecutableFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// The executable file a command names: itself when it holds a "/", else the first match on
// PATH; empty when there is none.
std::string executableFor(const char* command)
{
    if (strchr(command, '/'))
        return isExecutableFile(command) ? command : std::string();
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + command;
        if (*command && isExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return std::string();
}

} // namespace

WebBrowser::WebBrowser(WebAPI api, JmStr& path) : _api(api), _path(path)
{
}

WebBrowser::~WebBrowser()
{
    // Deleting a program object drops its pending exit callback.
    for (Remote& remote : _remotes)
        delete remote.info;
}

WebBrowser::WebAPI WebBrowser::apiFor(const JmStr& command)
{
    unsigned int n = command.length();
    if (n >= 8 && strcmp(static_cast<char*>(command) + n - 8, "netscape") == 0)
        return WEB_API_NCAPI;
    return WEB_API_OTHER;
}

WebBrowser* WebBrowser::fromSetting(JmStr setting)
{
    JmStr command = setting.length() > 0 ? setting : JmStr(defaultPath);
    return new WebBrowser(apiFor(command), command);
}

const char* WebBrowser::refusal(const JmStr& url)
{
    for (unsigned int i = 0; i < url.length(); i++) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (c < 0x20 || c == 0x7f)
            return "Refused to open a web address holding control characters.";
    }
    // Only the schemes a web page can have: anything else (a word beginning with "-" among
    // them) could be read by the browser as an option.
    static const char* const schemes[] = {"http:", "https:", "ftp:", "file:"};
    for (const char* scheme : schemes) {
        if (strncasecmp(url, scheme, strlen(scheme)) == 0)
            return nullptr;
    }
    return "Refused to open a web address that does not begin with http:, https:, ftp: or file:.";
}

bool WebBrowser::acceptableURL(const JmStr& url)
{
    return refusal(url) == nullptr;
}

JmStr WebBrowser::remoteRequest(const JmStr& url)
{
    // The request's own syntax: these would end the URL or add commands to the request.
    JmStr request("openURL(");
    for (unsigned int i = 0; i < url.length(); i++) {
        char c = url[i];
        if (memchr("(),'\"", c, 5))
            request.append(JmStr(static_cast<int>(static_cast<unsigned char>(c)), "%%%02X"));
        else
            request.append(c);
    }
    request.append(')');
    return request;
}

JmStr WebBrowser::runnableCommand(bool& fallback) const
{
    fallback = false;
    std::string found = executableFor(_path);
    if (!found.empty())
        return _path;
    if (_path != defaultPath)
        return JmStr();
    fallback = true;
    return JmStr(executableFor(fallbackCommand).c_str());
}

bool WebBrowser::refused(const JmStr& url)
{
    const char* reason = refusal(url);
    if (reason)
        postError(reason);
    return reason != nullptr;
}

bool WebBrowser::launch(JmStr& url)
{
    releaseFinished();
    _tried = JmStr();
    if (refused(url))
        return false;
    bool fallback;
    JmStr command = runnableCommand(fallback);
    if (command.length() == 0) {
        postFailure();
        return false;
    }
    if (fallback)
        // The default browser is not installed: the desktop's opener takes the URL.
        return startBrowser(command, url);
    if (_api == WEB_API_NCAPI)
        return launchNCAPI(url);
    return launchDefault(url);
}

bool WebBrowser::launchNCAPI(JmStr& url)
{
    if (refused(url))
        return false;
    JmStr request = remoteRequest(url);
    const char* argv[] = {_path, "-remote", request, nullptr};
    if (watch(argv, new LaunchInfo(1, url)))
        return true;
    return launchDefault(url);
}

bool WebBrowser::watch(const char* const* argv, LaunchInfo* info)
{
    Remote remote;
    remote.program.reset(new WfProgram(argv, 0));
    // A browser or opener that fails says so in the error dialog; its own messages (an
    // opener tries and reports many programs) stay off the user's terminal.
    remote.program->setQuiet(1);
    _tried = argv[0];
    remote.info = info;
    remote.program->addCallback(WfProgram::exitCallback, this, &WebBrowser::checkStatus, info);
    WfSubProcess child = remote.program->run();
    if (!child) {
        delete info;
        return false;
    }
    _remotes.push_back(std::move(remote));
    return true;
}

void WebBrowser::checkStatus(WfCallbackObject* caller, void* clientData, void* callData)
{
    LaunchInfo* info = static_cast<LaunchInfo*>(clientData);
    int status = static_cast<int>(reinterpret_cast<intptr_t>(callData));
    // The program object cannot go while it runs this callback: it is released later.
    for (Remote& remote : _remotes) {
        if (remote.program.get() == caller && remote.info == info)
            remote.info = nullptr;
    }
    if (!info)
        return;
    JmStr url = info->url;
    bool remote = info->doNetscapeLaunch;
    delete info;
    if (status == 0)
        return;
    // No running browser took the URL: start one. A browser (or the desktop's opener, which
    // ends when it finds none) that fails is reported, as nothing else would show it.
    if (remote)
        launchDefault(url);
    else
        postFailure();
}

bool WebBrowser::launchDefault(JmStr& url)
{
    bool fallback;
    JmStr command = runnableCommand(fallback);
    return startBrowser(fallback && command.length() > 0 ? command : _path, url);
}

bool WebBrowser::startBrowser(const JmStr& command, JmStr& url)
{
    if (refused(url))
        return false;
    const char* argv[] = {command, url, nullptr};
    if (watch(argv, new LaunchInfo(0, url)))
        return true;
    postFailure();
    return false;
}

void WebBrowser::postFailure()
{
    // The command named is the one tried: the desktop's opener when it stood in for the
    // default browser.
    JmStr tried = _tried.length() > 0 ? _tried : _path;
    _tried = JmStr();
    postError("Couldn't launch Web browser \"" | tried |
              "\".\nPlease check your Web Preferences options.");
}

void WebBrowser::postError(const JmStr& message)
{
    callCallbacks(failedCallback, nullptr);
    SourceError::post(message);
}

void WebBrowser::releaseFinished()
{
    std::vector<Remote> running;
    for (Remote& remote : _remotes) {
        if (remote.info)
            running.push_back(std::move(remote));
    }
    _remotes.swap(running);
}
