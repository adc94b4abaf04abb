// The reader of each format code.

#include "movie/mv_formats.h"

// Picks the reader by format code and passes its result on; a code without a reader fails with
// MV_ERR_NOT_MOVIE and leaves out untouched.
int __mvReadMovie(int format, MVstorage storage, MVmovie* out)
{
    switch (format) {
    case MV_FORMAT_KWB1:
        return __mvReadKwb1(storage, out);
    case MV_FORMAT_KWB2:
        return __mvReadKwb2(storage, out);
    case MV_FORMAT_KWB3:
        return __mvReadKwb3(storage, out);
    case MV_FORMAT_QT:
        return __mvReadQT(storage, out);
    default:
        __mvSetErrno(MV_ERR_NOT_MOVIE);
        return -1;
    }
}
