// The 3D scene viewer lives in a small plug-in linked with the scene toolkit, loaded only when
// a 3D scene is shown: a process that never shows one never needs the toolkit. These are the
// plug-in's entry points; the media window finds them with dlsym.
#ifndef LOCATIONS_MEDIA_JMSCENEBRIDGE_H
#define LOCATIONS_MEDIA_JMSCENEBRIDGE_H

#include <stdio.h>

#include <X11/Intrinsic.h>

// The plug-in's file, beside the library.
#define JM_SCENE_PLUGIN "libvordix_scene.so"

extern "C" {
// Sets up the toolkit's Xt layer on the application's top widget (once per process).
typedef int (*JmSceneInitProc)(Widget top);
// An examiner viewer in parent with every decoration, browser type.
typedef void* (*JmSceneViewerProc)(Widget parent);
// Opens, read-only, a file a checked scene names (entry) under folder only; -1 when it is not
// there (errno EACCES when it leads outside). The plug-in is handed OSopenUnder.
typedef int (*JmSceneOpenProc)(int folder, const char* entry);
// The scene read from file, with one reference taken, or null, with the reason it is not shown
// (one line, no end) in reason (size bytes). The files it names (included scenes, textures) are
// opened with open under folder, the held folder of the scene, and the scene is refused when
// one leads outside it; so is a scene past the bounds of what the viewer draws. The file and
// folder stay the caller's.
typedef void* (*JmSceneReadProc)(FILE* file, int folder, JmSceneOpenProc open, char* reason,
                                 int size);
// Gives the viewer the scene (the viewer takes its own reference and the caller's goes) and
// shows it in form.
typedef void (*JmSceneShowProc)(void* viewer, void* scene, Widget form);
// The window the viewer draws into with GL.
typedef Window (*JmSceneWindowProc)(void* viewer);
// Destroys the viewer and the scene it shows.
typedef void (*JmSceneDestroyProc)(void* viewer);
// Drops the reference of a scene that was never shown.
typedef void (*JmSceneUnrefProc)(void* scene);
}

#endif
