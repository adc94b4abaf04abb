// What a scene file must hold before the toolkit reads it: a header line of a bounded length
// (the toolkit copies it into a buffer of a fixed size, and a line of a few hundred bytes
// overruns it); in the toolkit's text form, no zero byte and words outside quotes of a bounded
// length (the toolkit copies a number, zero bytes and all, into a small buffer on its stack
// without a bound), and pictures written into the file (a texture's image field, width, height
// and channels before its pixels) no larger than a texture may be and holding as many pixels
// as it says (the toolkit reads past its picture otherwise). The toolkit allocates a picture
// from those three numbers before it reads a pixel, so an 80-byte file could ask for
// gigabytes; the read itself also refuses a size no texture may have, in either form, as the
// toolkit reads the numbers (signs and all).
#ifndef LOCATIONS_MEDIA_SCENE_JMSCENETEXT_H
#define LOCATIONS_MEDIA_SCENE_JMSCENETEXT_H

#include <string>

// True when the text may be handed to the toolkit; false with the reason otherwise.
bool JmSceneTextFits(const std::string& text, std::string& reason);

#endif
