#ifndef SOURCEERROR_H
#define SOURCEERROR_H

// Errors of the information sources for the user: the application's shared error dialog in
// its blocking form, or standard error when the program runs without a display.
class SourceError {
public:
    // text may name a message resource.
    static void post(const char* text);
};

#endif
