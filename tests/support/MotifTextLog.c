/* Preloaded into a program under test: every text the program turns into a Motif string (a
 * label, a list item, a message) is appended to the file VORDIX_TEXT_LOG names, each followed
 * by a NUL, before the real function makes the string. A test reads back what windows of
 * another process say. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <Xm/Xm.h>

static void logText(const char* text)
{
    const char* path = getenv("VORDIX_TEXT_LOG");
    if (!path || !text)
        return;
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    /* One write per text, its NUL included, so that texts of two threads do not interleave. */
    if (write(fd, text, strlen(text) + 1) < 0) {
        /* Nothing to do: the test sees the text missing. */
    }
    close(fd);
}

static void* next(const char* name)
{
    return dlsym(RTLD_NEXT, name);
}

XmString XmStringCreate(char* text, XmStringCharSet charset)
{
    XmString (*real)(char*, XmStringCharSet) = next("XmStringCreate");
    logText(text);
    return real ? real(text, charset) : NULL;
}

XmString XmStringCreateLtoR(char* text, XmStringCharSet charset)
{
    XmString (*real)(char*, XmStringCharSet) = next("XmStringCreateLtoR");
    logText(text);
    return real ? real(text, charset) : NULL;
}

XmString XmStringCreateLocalized(String text)
{
    XmString (*real)(String) = next("XmStringCreateLocalized");
    logText(text);
    return real ? real(text) : NULL;
}

XmString XmStringCreateSimple(char* text)
{
    XmString (*real)(char*) = next("XmStringCreateSimple");
    logText(text);
    return real ? real(text) : NULL;
}

XmString XmStringGenerate(XtPointer text, XmStringTag tag, XmTextType type, XmStringTag rendition)
{
    XmString (*real)(XtPointer, XmStringTag, XmTextType, XmStringTag) = next("XmStringGenerate");
    if (type != XmWIDECHAR_TEXT)
        logText((const char*)text);
    return real ? real(text, tag, type, rendition) : NULL;
}
