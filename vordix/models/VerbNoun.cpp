/*
 * Cuts a line at one advancing position, so verb, noun and cookies must be read in that order.
 */
#include "vordix/models/VerbNoun.h"

VerbNoun::VerbNoun()
{
}

void VerbNoun::initFrom(JmStr line)
{
    unsigned int pos = 0;
    line.token(_verb, pos, '|');
    line.token(_noun, pos, '|');
    JmStr cookie;
    for (line.token(cookie, pos, " \n"); cookie.length() > 0; line.token(cookie, pos, " \n"))
        _cookies.append(cookie);
}
