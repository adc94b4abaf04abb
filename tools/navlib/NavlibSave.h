// Every file navlib-make writes goes out through the save door, so that a library made again
// over the old one is either whole or left as it was, and a link planted in its place is not
// followed.
#ifndef NAVLIB_SAVE_H
#define NAVLIB_SAVE_H

#include <string>

// Saves text as the file at path; false, with the reason on standard error, when it cannot.
bool navlibSave(const std::string& path, const std::string& text);

#endif
