// The pictures of the movie panel's buttons: 4 colours, named by their symbolic colours so
// that the buttons can take their own background.
#ifndef LOCATIONS_MEDIA_JMMOVIEICONS_H
#define LOCATIONS_MEDIA_JMMOVIEICONS_H

static const char* const jmRewindIcon[] = {"27 12 4 1",
                                           "  s background c #999999",
                                           "f s fillcolor c #8A8A8A",
                                           "d s darkShadow c #333333",
                                           "l s lightShadow c #DDDDDD",
                                           "            l            l ",
                                           "          dfl          dfl ",
                                           "        dfffl        dfffl ",
                                           "      dfffffl      dfffffl ",
                                           "    dfffffffl    dfffffffl ",
                                           "  dfffffffffl  dfffffffffl ",
                                           "  lfffffffffl  lfffffffffl ",
                                           "    lfffffffl    lfffffffl ",
                                           "      lfffffl      lfffffl ",
                                           "        lfffl        lfffl ",
                                           "          lfl          lfl ",
                                           "            l            l "};

static const char* const jmStopIcon[] = {"18 12 4 1",
                                         "  s background c #999999",
                                         "f s fillcolor c #8A8A8A",
                                         "d s darkShadow c #333333",
                                         "l s lightShadow c #DDDDDD",
                                         "                  ",
                                         "   dddddddddddl   ",
                                         "   dffffffffffl   ",
                                         "   dffffffffffl   ",
                                         "   dffffffffffl   ",
                                         "   dffffffffffl   ",
                                         "   dffffffffffl   ",
                                         "   dffffffffffl   ",
                                         "   dffffffffffl   ",
                                         "   dffffffffffl   ",
                                         "   dlllllllllll   ",
                                         "                  "};

static const char* const jmPlayIcon[] = {"17 12 4 1",
                                         "  s background c #999999",
                                         "f s fillcolor c #8A8A8A",
                                         "d s darkShadow c #333333",
                                         "l s lightShadow c #DDDDDD",
                                         "  d              ",
                                         "  dfd            ",
                                         "  dfffd          ",
                                         "  dffffffd       ",
                                         "  dffffffffd     ",
                                         "  dffffffffffd   ",
                                         "  dffffffffffl   ",
                                         "  dffffffffl     ",
                                         "  dffffffl       ",
                                         "  dfffl          ",
                                         "  dfl            ",
                                         "  d              "};

#endif
