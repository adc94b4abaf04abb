// What a scene read whole must hold before the toolkit draws it, which the toolkit does not
// check itself: every index and vertex count within the coordinates in effect, a nesting depth,
// a number of nodes, shapes and vertices to draw (a node shared by many parents counted each
// time it is drawn), texture pictures of a bounded size, and font names that stay in the
// toolkit's font folder. A scene past them would crash the viewer or hold it for minutes.
#ifndef LOCATIONS_MEDIA_SCENE_JMSCENECHECK_H
#define LOCATIONS_MEDIA_SCENE_JMSCENECHECK_H

#include <string>

class SoNode;

// The bounds, far above what a model of a book draws.
struct JmSceneBounds {
    static const int kDepth = 200; // groups within groups
    static const long kNodes = 200000; // nodes drawn
    static const long kShapes = 20000; // shapes drawn
    static const long kVertices = 4000000; // vertices drawn
    static const long kTexturePixels = 4096L * 4096; // pixels of one texture
};

// True when the scene may be drawn; false with the reason (one line) otherwise.
bool JmSceneCheck(SoNode* root, std::string& reason);

// True for a picture of a size a texture may have: width and height neither negative nor
// holding more pixels than a texture may, and 0 to 4 channels; false with the reason otherwise.
// The toolkit allocates a picture from these three numbers, as it reads them, before a pixel.
bool JmScenePictureFits(long width, long height, long channels, std::string& reason);

#endif
