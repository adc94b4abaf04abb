#ifndef WEBBROWSER_H
#define WEBBROWSER_H

#include "jmds/JmStr.h"
#include "platform/wf/WfCallbackObject.h"

#include <memory>
#include <vector>
#pragma GCC visibility push(default)

class WfProgram;

// What travels with a started browser command to its exit callback: whether it was a
// remote-control request (a new browser follows when it fails) and the URL.
class LaunchInfo {
public:
    LaunchInfo(unsigned char doNetscapeLaunch, JmStr url)
        : doNetscapeLaunch(doNetscapeLaunch), url(url)
    {
    }

    unsigned char doNetscapeLaunch;
    JmStr url;
};

// Opens URLs in an outside web browser: through the browser's remote-control command (and a
// new browser when no running one took the URL), or as a new browser process. Every program
// is started from an argument vector, the URL one argument of its own; nothing waits for the
// browser.
class WebBrowser : public WfCallbackObject {
public:
    enum WebAPI { WEB_API_NCAPI = 0, WEB_API_OTHER = 1 };

    // The browser of an empty setting.
    static const char* const defaultPath;
    // Started instead when the default browser is not installed (found on PATH).
    static const char* const fallbackCommand;
    // Announced (no call data) just before a failure is shown in the error dialog.
    static const char* const failedCallback;

    WebBrowser(WebAPI api, JmStr& path);
    ~WebBrowser() override;

    // A driver for a "browser" setting: empty means the default; a command of at least 8
    // characters ending in "netscape" is driven by remote control, any other started anew.
    static WebBrowser* fromSetting(JmStr setting);
    static WebAPI apiFor(const JmStr& command);

    // Each answers whether a program was started for the URL; a failure to start, or a
    // browser that ends with an error, is reported in the error dialog.
    bool launch(JmStr& url);
    bool launchNCAPI(JmStr& url);
    bool launchDefault(JmStr& url);
    void checkStatus(WfCallbackObject* caller, void* clientData, void* callData);

    WebAPI api() const { return _api; }
    const JmStr& path() const { return _path; }

    // False for a URL that is never handed to a browser: one that holds control characters,
    // or whose scheme is not http, https, ftp or file.
    static bool acceptableURL(const JmStr& url);
    // The remote-control command's request for a URL, the request's own syntax in the URL
    // (parentheses, commas, quotes) percent-encoded.
    static JmStr remoteRequest(const JmStr& url);

private:
    // A started command in flight or finished; finished ones are released at the next launch
    // and with the driver, whose deletion also cancels the pending exit callbacks.
    struct Remote {
        std::unique_ptr<WfProgram> program;
        LaunchInfo* info;
    };

    // The command to start: the browser command when it names an executable file, else
    // the fallback opener for the default browser, else the empty text.
    JmStr runnableCommand(bool& fallback) const;
    // Why a URL must not reach a browser, for the user; null when it may.
    static const char* refusal(const JmStr& url);
    // True, with the reason in the error dialog, for a URL that must not reach a browser.
    bool refused(const JmStr& url);
    // Announces a failure and shows it in the error dialog.
    void postError(const JmStr& message);
    bool startBrowser(const JmStr& command, JmStr& url);
    // Starts argv and keeps it until it ends; its exit status reaches checkStatus with info,
    // which it then owns. False (info deleted) when it cannot be started.
    bool watch(const char* const* argv, LaunchInfo* info);
    void postFailure();
    void releaseFinished();

    WebAPI _api;
    JmStr _path;
    // The command of the last start, named by the failure message.
    JmStr _tried;
    std::vector<Remote> _remotes;
};

#pragma GCC visibility pop
#endif
