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
    {"objHoldsNone", "The file holds no %s this viewer reads."},
    {"objMissingErr",
     "The figure file %s is missing: the book's figures go in its figures folder."},
    {"objUnsupportedErr", "%s objects cannot be shown here."},
    {"objNoRGBErr", "This picture cannot be shown: the display offers no GL drawing."},
    {"objRGBReadErr", "The RGB image file %s cannot be read: it is damaged or of another kind."},
    {"objRGBDamaged",
     "The RGB image file %s is damaged: rows that could not be read are shown black."},
    {"objDamaged",
     "The picture %s is damaged or cut short: only the part that could be read is shown."},
    {"objReduced", "Not all of the picture's colours are shown. %s"},
    {"objUnsupMediaErr", "Unsupported media object"},
    {"objDefHeight", "300"},
    {"hotspotMsg", "That was the last hotspot; \"next\" starts again at the first."},
    {"objMovieReadErr", "This movie cannot be shown: %s."},
    {"objMovieDamaged", "This movie cannot be shown: the file is damaged or unreadable (%s)."},
    {"objMovieLimitErr",
     "This movie cannot be shown: %s movies are open already, the most at once. Close one to "
     "show this one."},
    {"objNoSoundDevice",
     "No sound device to play this clip on (%s); VORDIX_AUDIO_DEVICE names another."},
    {"objMovieNoSound",
     "No sound device (%s): the movie plays without its sound; VORDIX_AUDIO_DEVICE names "
     "another."},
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

JmStr JmMediaWithReason(const JmStr& refusal, const JmStr& reason)
{
    if (reason.length() == 0)
        return refusal;
    JmStr said(refusal);
    said.append("\n");
    said.append(reason);
    return said;
}
