#include "locations/media/JmMediaText.h"

#include <string.h>

#include "locations/books/JmBookText.h"

namespace {

struct MediaDefault {
    const char* name;
    const char* text;
};

const MediaDefault mediaDefaults[] = {
    {"objFnameErr", "The figure reference names no file."},
    {"objDispErr", "Cannot display %s."},
    {"objOpenErr", "Cannot open %s."},
    {"objUnsupportedErr", "%s objects cannot be shown here."},
    {"objNoRGBErr", "This object needs GL drawing, which this display does not offer."},
    {"objUnsupMediaErr", "Unsupported media object"},
    {"objDefHeight", "300"},
    {"hotspotMsg", "That was the last hotspot; \"next\" starts again at the first."},
    {"printErr", "The print job of %s could not be submitted."},
    {"printFileCreateErr", "Cannot create the print file %s."},
    {"printFileErr", "Cannot remove the print file %s."},
    {"printGrfxErr", "The picture could not be printed."},
    {"printNoPipeErr", "Enter the command to print to."},
    {"printCmdErr", "The print command could not be started."},
    {"printOkMsg", "The picture was sent to the printer."},
    {"printPipeMsg", "The picture was sent to the command."},
    {"tmpFname", "Print file:"},
    {"prnA4", "A4 paper"},
    {"prnPipe", "Print to command"},
    {"prnCmd", "Command:"},
    {"printLabel", "Print"},
    {"pipeLabel", "Run"},
};

const char* mediaDefault(const char* name)
{
    for (const MediaDefault& entry : mediaDefaults)
        if (strcmp(entry.name, name) == 0)
            return entry.text;
    return name;
}

} // namespace

JmStr JmMediaText(const char* name, const char* className)
{
    return JmStr(jmResourceOr(name, className, mediaDefault(name)));
}

JmStr JmMediaFormat(const char* name, const char* argument, const char* className)
{
    return jmFormatText(jmResourceOr(name, className, mediaDefault(name)), argument);
}
