#ifndef MOVIE_PLAYER_MOVIEEXPORT_H
#define MOVIE_PLAYER_MOVIEEXPORT_H

// The files a movie player hands to other clients through the X selections: one frame as a
// raster image, a stretch of the sound as a sound file, a frame region as a movie. They live
// in a folder of the user's own (mode 0700 under $TMPDIR), each made with mkstemp (mode 0600)
// and written again in place for later requests. Each writer answers 0 or -1.

#include "movie/mv.h"

#include <stdint.h>
#include <string>

// A descriptor open for writing on the file `name` names, truncated: a new file in the
// export folder when `name` is empty (its name stored there), else the same file again (never
// through a symbolic link). -1 on failure.
int movieExportOpen(std::string& name);
// Removes the file `name` names, if any, and forgets the name.
void movieExportRemove(std::string& name);

// Red, green and blue of `count` pixels of the movie's 32-bit frame words (red in the low
// byte).
void swizzle(const uint32_t* pixels, unsigned char* red, unsigned char* green, unsigned char* blue,
             int count);

int extractSingleImageFile(MVid movie, long frame, std::string& name);
int extractSoundFile(MVid movie, long first, long count, std::string& name);
int extractMovieRegion(MVid movie, long start, long length, std::string& name);

#endif
