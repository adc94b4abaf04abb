/*
 * Reads texts and typed values from the X resource database. One lookup queries the database
 * directly under the application's name; the other goes through a widget, so that its place in the
 * widget tree counts, and leaves the conversion to Xt. Message lookup builds on the first and
 * falls back to the text it was given.
 */
#include "platform/wf/WfGetResource.h"

#include <X11/StringDefs.h>
#include <X11/Xresource.h>

#include <cctype>
#include <cstring>
#include <string>

#include "platform/wf/WfApp.h"

namespace {

// Resource names are single words; anything else (blanks, dots, newlines) is a plain text.
int looksLikeResourceName(const char* text)
{
    if (!text || !*text)
        return 0;
    for (const char* p = text; *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_' && *p != '-')
            return 0;
    return 1;
}

} // namespace

const char* WfGetResource(const char* name, const char* className)
{
    if (!theApplication || !name || !*name)
        return nullptr;
    if (!className || !*className)
        className = name;
    XrmDatabase db = XtDatabase(theApplication->display());
    std::string fullName = std::string(theApplication->applicationName()) + "." + name;
    std::string fullClass = std::string(theApplication->className()) + "." + className;
    char* type = nullptr;
    XrmValue value;
    if (!XrmGetResource(db, fullName.c_str(), fullClass.c_str(), &type, &value) || !value.addr)
        return nullptr;
    // This points into the database's own storage, so callers must not free or change it.
    return value.addr;
}

XtArgVal WfGetResource(Widget w, const char* name, const char* className, const char* type,
                       const char* defaultValue)
{
    if (!w || !name)
        return 0;
    String text = nullptr;
    XtResource res = {const_cast<String>(name),
                      const_cast<String>(className ? className : name),
                      const_cast<String>(XtRString),
                      sizeof(String),
                      0,
                      const_cast<String>(XtRString),
                      const_cast<char*>(defaultValue)};
    // The value is fetched as plain text first, into a record that is just the one pointer at
    // offset 0.
    XtGetSubresources(w, &text, nullptr, nullptr, &res, 1, nullptr, 0);
    if (!text)
        return 0;
    if (!type || !std::strcmp(type, XtRString))
        return reinterpret_cast<XtArgVal>(text);
    XrmValue from;
    from.addr = text;
    from.size = std::strlen(text) + 1;
    XrmValue to;
    // With a null address the converter supplies the storage, and the size it reports picks the
    // read below.
    to.addr = nullptr;
    to.size = 0;
    if (!XtConvertAndStore(w, XtRString, &from, type, &to) || !to.addr)
        return 0;
    switch (to.size) {
    case sizeof(char):
        return *reinterpret_cast<unsigned char*>(to.addr);
    case sizeof(short):
        return *reinterpret_cast<unsigned short*>(to.addr);
    case sizeof(int):
        return *reinterpret_cast<int*>(to.addr);
    case sizeof(long):
        return *reinterpret_cast<long*>(to.addr);
    default:
        return 0;
    }
}

const char* WfResolveMessage(const char* text)
{
    // "Save failed" holds a blank and comes straight back; "saveFailed" is looked up first.
    if (!looksLikeResourceName(text))
        return text;
    const char* value = WfGetResource(text, text);
    return value ? value : text;
}
