#ifndef KWBHELPCLIENT_H
#define KWBHELPCLIENT_H

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <string>
#include <vector>

// Sends help requests to the help server: a separate program that owns the selection
// "KWB_HELP_SERVER" (with "_" and the locale name for locales other than "C") and takes each
// request as the text of the property "KWB_HELP_REQUEST" on its window. When no server runs,
// the client starts one and waits for it; when none can be started, it shows a notice.
//
// Settings (resources of the application class, read through the display): "helpServerProgram"
// and "helpNoticeProgram", the programs started; "helpDefaultsDir", the directory holding the
// "app-defaults" folders.
class KWBHelpClient {
public:
    static const char* const serverDefault;
    static const char* const noticeDefault;
    static const char* const defaultsDirDefault;

    KWBHelpClient();
    ~KWBHelpClient();
    KWBHelpClient(const KWBHelpClient&) = delete;
    KWBHelpClient& operator=(const KWBHelpClient&) = delete;

    // Keeps the display and separator; a class given replaces the stored one and reloads
    // title and subsystem. The selection name is fixed by the first call. Returns 1.
    int init(Display* display, const char* appClass, const char* separator);

    // Sends the command ("view" or "list"). Returns 1 when delivered or when the server
    // program could not be started (the notice tells the user), 0 before init, without a
    // key, when no server came up in time or when the delivery failed.
    int request(const char* command, const char* key, const char* book, const char* userData);

    const std::string& selectionName() const { return _selection; }
    const std::string& title() const { return _title; }
    const std::string& subsystem() const { return _subsystem; }

    // "" for an unset locale or "C", else the name cut to 15 characters.
    static std::string localeNameOf(const char* locale);
    static std::string selectionNameFor(const std::string& localeName);
    // dir, then "/" and the locale name when there is one, then "/app-defaults/" and name.
    static std::string defaultsFile(const std::string& dir, const std::string& localeName,
                                    const std::string& name);

    struct Request {
        std::string client, command, book, key, separator, userData, title, subsystem;
    };
    // The one-line property text; values are quoted, with '"', '\' and newlines escaped.
    static std::string requestText(const Request& request);

private:
    std::string setting(const char* name, const char* fallback) const;
    std::string resource(const char* name, const char* fileName, const char* fileClass);
    void loadTitles();
    Window findServer();
    bool startServer();
    void showMissingNotice();
    bool writeRequest(Window owner, const std::string& text);

    Display* _display;
    std::string _appClass;
    std::string _separator;
    bool _named;
    std::string _selection;
    std::string _locale;
    std::string _title;
    std::string _subsystem;
    Atom _requestAtom;
    Atom _selectionAtom;
    bool _fileRead;
    XrmDatabase _resourceFile;
};

#endif
