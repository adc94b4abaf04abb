// What the text of a scene file in the toolkit's text form must hold before the toolkit reads
// it: a picture written into the file (a texture's image field, width, height and channels
// before its pixels) no larger than a texture may be. The toolkit allocates the picture from
// those three numbers before it reads a pixel, so an 80-byte file could ask for gigabytes.
// Files in the toolkit's binary form are not looked at here (their pictures are checked once
// read).
#ifndef LOCATIONS_MEDIA_SCENE_JMSCENETEXT_H
#define LOCATIONS_MEDIA_SCENE_JMSCENETEXT_H

#include <string>

// True when the text may be handed to the toolkit; false with the reason otherwise.
bool JmSceneTextFits(const std::string& text, std::string& reason);

#endif
