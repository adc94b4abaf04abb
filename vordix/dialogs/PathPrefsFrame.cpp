/*
 * Edits a working copy of the preferences, with one pair of path fields that serves whichever
 * release is selected in the list. Each change handler writes its field into the copy at once, so
 * switching releases loses nothing and no separate step collects the fields. The dialog calls
 * verify before it closes; a false result means the user has already been told what is wrong.
 */
#include "vordix/dialogs/PathPrefsFrame.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <Xm/List.h>
#include <Xm/TextF.h>

#include "platform/wf/WfSharedDialogs.h"
#include "vordix/widgets/fieldText.h"

namespace {

// Doubles as the first list entry and as the value of _curOS that stands for the paths used
// without a release of their own.
const char* const defaultOS = "Default";

void appendItem(Widget list, const char* text)
{
    XmString item = XmStringCreateLocalized(const_cast<char*>(text));
    XmListAddItemUnselected(list, item, 0);
    XmStringFree(item);
}

} // namespace

PathPrefsFrame::PathPrefsFrame(const char* name, Widget parent)
    : PathPrefsFrameUI(name, parent), _parentDialog(nullptr)
{
}

PathPrefsFrame::PathPrefsFrame(const char* name) : PathPrefsFrameUI(name), _parentDialog(nullptr)
{
}

PathPrefsFrame::~PathPrefsFrame() = default;

const char* PathPrefsFrame::className()
{
    return "PathPrefsFrame";
}

void PathPrefsFrame::setParent(WfDialogManager* dialog)
{
    _parentDialog = dialog;
}

void PathPrefsFrame::setupPrefs(VordPrefs prefs)
{
    _prefs = prefs;
    XmTextFieldSetString(_vordPathField, _prefs.lib);
    XmTextFieldSetString(_tcPathField, _prefs.tcLib);
    XmTextFieldSetString(_quorVelField, _prefs.quorVelPath);
    XmListDeleteAllItems(_bookOSList);
    // _osNames mirrors the list item for item: position 1 is the default and position 2 the first
    // entry of breviaMap. bookOSListClick depends on this.
    _osNames.removeAll();
    _osNames.append(JmStr(defaultOS));
    for (unsigned int i = 0; i < _prefs.breviaMap.length(); i++)
        _osNames.append(_prefs.breviaMap[i].attribute());
    for (unsigned int i = 0; i < _osNames.length(); i++)
        appendItem(_bookOSList, _osNames[i]);
    XmListSelectPos(_bookOSList, 1, False);
    // Must be set before the paths are shown: the change handlers store under _curOS, and with a
    // release left from an earlier setup the default paths would be written to that release.
    _curOS = defaultOS;
    showReleasePaths();
}

// Putting the paths into the fields runs their change handlers, as typing does.
void PathPrefsFrame::showReleasePaths()
{
    if (!std::strcmp(_curOS, defaultOS)) {
        XmTextFieldSetString(_bookPathField, _prefs.defBreviaLib);
        XmTextFieldSetString(_manPathField, _prefs.defManPath);
        return;
    }
    XmTextFieldSetString(_bookPathField, _prefs.breviaMap.getValue(_curOS));
    XmTextFieldSetString(_manPathField, _prefs.manPathMap.getValue(_curOS));
}

void PathPrefsFrame::bookOSListClick(Widget, XtPointer callData)
{
    int position = static_cast<XmListCallbackStruct*>(callData)->item_position;
    // Testing for less than 1 first keeps a negative position from turning into a huge unsigned
    // one.
    if (position < 1 || static_cast<unsigned int>(position) > _osNames.length())
        return;
    _curOS = _osNames[static_cast<unsigned int>(position - 1)];
    showReleasePaths();
}

// Stores the field under the selected release, either in defaultPath or in the map. An existing
// entry is overwritten, so typing letter by letter does not pile up entries; only a release the
// map lacks is appended.
void PathPrefsFrame::storeReleasePath(Widget field, JmStr& defaultPath, AttrValArray& map)
{
    JmStr text = fieldText(field);
    if (!std::strcmp(_curOS, defaultOS)) {
        defaultPath = text;
        return;
    }
    for (unsigned int i = 0; i < map.length(); i++) {
        if (!std::strcmp(map[i].attribute(), _curOS)) {
            map[i].init(_curOS, text);
            return;
        }
    }
    map.append(AttrVal(_curOS, text));
}

void PathPrefsFrame::bookPathChanged(Widget, XtPointer)
{
    storeReleasePath(_bookPathField, _prefs.defBreviaLib, _prefs.breviaMap);
}

void PathPrefsFrame::manPathChanged(Widget, XtPointer)
{
    storeReleasePath(_manPathField, _prefs.defManPath, _prefs.manPathMap);
}

void PathPrefsFrame::vordPathChanged(Widget, XtPointer)
{
    _prefs.lib = fieldText(_vordPathField);
}

void PathPrefsFrame::tcPathChanged(Widget, XtPointer)
{
    _prefs.tcLib = fieldText(_tcPathField);
}

void PathPrefsFrame::quorVelPathChanged(Widget, XtPointer)
{
    _prefs.quorVelPath = fieldText(_quorVelField);
}

void PathPrefsFrame::bookPathActivate(Widget, XtPointer)
{
}
void PathPrefsFrame::manPathActivate(Widget, XtPointer)
{
}
void PathPrefsFrame::vordPathActivate(Widget, XtPointer)
{
}
void PathPrefsFrame::quorVelPathActivate(Widget, XtPointer)
{
}
void PathPrefsFrame::tcPathActivate(Widget, XtPointer)
{
}

void PathPrefsFrame::apply(Widget, XtPointer)
{
}
void PathPrefsFrame::cancel(Widget, XtPointer)
{
}
void PathPrefsFrame::ok(Widget, XtPointer)
{
}

bool PathPrefsFrame::verify()
{
    // The checks stop at the first failure, so the user sees one error at a time. The structure
    // directory is required, whereas an empty book path passes.
    return verifyWidget(_vordPathField, "Navigator structure directory") && verifyBookPaths() &&
           verifyManPaths();
}

// Checks the record and not the field, since the field shows the path of one release only.
bool PathPrefsFrame::verifyBookPaths()
{
    if (_prefs.defBreviaLib.length() > 0 &&
        !verifyPath(_prefs.defBreviaLib, "Default BreVia book path"))
        return false;
    for (unsigned int i = 0; i < _prefs.breviaMap.length(); i++) {
        const AttrVal& entry = _prefs.breviaMap[i];
        // An empty value means that the release has no book path of its own. Merely selecting a
        // release can store one, because showing its paths runs the change handlers.
        if (entry.value().length() == 0)
            continue;
        std::string name =
            std::string("BreVia book path for OS ") + static_cast<const char*>(entry.attribute());
        if (!verifyPath(entry.value(), name.c_str()))
            return false;
    }
    return true;
}

// Manual-page paths may name directories that appear later; they are taken as given.
bool PathPrefsFrame::verifyManPaths()
{
    return true;
}

bool PathPrefsFrame::verifyWidget(Widget w, const char* name)
{
    return verifyPath(fieldText(w), name);
}

// An empty path is not null, so it goes on to access, which fails with "no such file".
bool PathPrefsFrame::verifyPath(const char* path, const char* name)
{
    std::string message;
    if (!path) {
        message = std::string("Please enter a valid ") + name + ".";
    } else if (access(path, R_OK | X_OK) != 0) {
        // Read straight after access, before the string building below can change errno.
        const char* reason = std::strerror(errno);
        message = std::string("You tried to set the ") + name + " to:\n\t" + path +
                  "\nwhich is invalid: " + reason + "\nPlease enter a valid path.";
    } else {
        return true;
    }
    // The message box comes before the return, so callers pass the failure on without reporting it
    // again.
    getTheErrorDialog()->postBlocked(message.c_str());
    return false;
}
