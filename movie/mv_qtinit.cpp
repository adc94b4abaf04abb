// Installs the QuickTime coders into the codec layer's hooks.

#include "movie/mv_qt.h"

#include "movie/mv.h"

void mvInitQuickTime(void)
{
    __mvQTRPZACompress = QTRPZACompress;
    __mvQTRPZAKeyCompress = QTRPZACompressKey;
    __mvQTRPZADecompress = QTRPZADecompress;
    __mvQTRLECompress = QTRLECompress;
    __mvQTRLEDecompress = QTRLEDecompress;
    __mvQTRLEKnowsDepth = QTRLEKnowsDepth;
}
