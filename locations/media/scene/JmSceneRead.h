// A scene file read whole by the toolkit under the checks of JmSceneIncludes, then checked as a
// whole by JmSceneCheck before anything draws it.
#ifndef LOCATIONS_MEDIA_SCENE_JMSCENEREAD_H
#define LOCATIONS_MEDIA_SCENE_JMSCENEREAD_H

#include <string>

#include "locations/media/JmSceneBridge.h"

class SoSeparator;

// The scene read from fd, with one reference taken; null with the reason it is refused (a
// sentence) otherwise. The files it names are opened with open under folder.
SoSeparator* JmSceneRead(int fd, int folder, JmSceneOpenProc open, std::string& reason);

#endif
