#ifndef MOVIE_MV_PARAMS_H
#define MOVIE_MV_PARAMS_H

// Parameter checks, the typed copy every change passes through, and the registry of user
// parameters (free-form strings a caller declares once).

#include "platform/dmedia/dmedia.h"
#pragma GCC visibility push(default)

int CheckMovieParams(const DMparams* params);
int CheckMissingMovieParams(const DMparams* params);
// qtRestriction: the movie is QuickTime, which stores only four image schemes.
int CheckImageTrackParams(const DMparams* params, int qtRestriction);
int CheckMissingImageTrackParams(const DMparams* params);

// Copies name from source into copy and target (each when given) when source has it with
// the expected type; another type fails with 1025 and the name in the error detail.
int __mvUP_CopyParam(const char* name, int type, const DMparams* source, DMparams* copy,
                     DMparams* target);
// Copies every registered user parameter of source (strings only, else 1024).
int __mvUP_SetUserParams(const DMparams* source, DMparams* target, DMparams* copy);
int __mvUP_Add(const char* name);
int __mvUP_Present(const char* name);

// The type of name in params, -1 when absent.
int __mvParamType(const DMparams* params, const char* name);

#pragma GCC visibility pop
#endif
