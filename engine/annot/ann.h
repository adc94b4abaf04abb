/* The annotation store: notes and links attached to the elements of one book, keyed by element
 * id, read from and written to ANNOTLIST files. Strings the store returns point into its pool
 * and stay valid until the store is destroyed. Results: 0 success, 1 failure unless stated. */
#ifndef VORDIX_ENGINE_ANN_H
#define VORDIX_ENGINE_ANN_H
#include <fcntl.h>

#pragma GCC visibility push(default)

typedef struct _Annot _Annot;

/* Access classes and the save masks that select them. */
enum { ANNOT_MASK_ACCESS0 = 1, ANNOT_MASK_ACCESS1 = 2, ANNOT_MASK_ALL = 4 };

/* A new empty store owned by the login id; null when memory runs out. */
_Annot* ANNOTnew(const char* name, const char* book, int rev);
void ANNOTdestroy(_Annot* store);

const char* ANNOTsetName(_Annot* store, const char* name);
const char* ANNOTsetBook(_Annot* store, const char* book);
const char* ANNOTsetOwner(_Annot* store, const char* owner);
const char* ANNOTinqName(_Annot* store);
const char* ANNOTinqBook(_Annot* store);
const char* ANNOTinqOwner(_Annot* store);
void ANNOTsetRev(_Annot* store, int rev);
int ANNOTinqRev(_Annot* store);

/* Adds an item in front of the element's other items; a null owner is the store's owner. */
int ANNOTaddItem(_Annot* store, long element, const char* title, const char* owner, int access,
                 long time, const char* linkType, const char* targetType, const char* targetValue);
/* Removes the element's n-th item (n from 1, newest first); 1 when there is none. */
int ANNOTdeleteItem(_Annot* store, long element, int n);
int ANNOTdeleteAllItems(_Annot* store);

/* 1 when the element has an item. */
int ANNOTcheckElement(_Annot* store, long element);
/* 1 with the count and the newest item's link type and access; 0 when the element has none. */
int ANNOTcheckFirst(_Annot* store, long element, const char** linkType, int* count, int* access);
/* 1 with the fields of the element's n-th item; 0 when there is none. Every out may be null. */
int ANNOTgetItem(_Annot* store, long element, int n, const char** title, const char** owner,
                 int* access, long* time, const char** linkType, const char** targetType,
                 const char** targetValue);

/* Walks; the element walk and the full walk share one cursor. */
void ANNOTstartSeq(_Annot* store, long element);
int ANNOTnextSeq(_Annot* store, const char** title, const char** owner, int* access, long* time,
                 const char** linkType, const char** targetType, const char** targetValue);
void ANNOTstartFullSeq(_Annot* store);
int ANNOTnextFullSeq(_Annot* store, long* element, const char** title, const char** owner,
                     int* access, long* time, const char** linkType, const char** targetType,
                     const char** targetValue);

/* Adds the items of an ANNOTLIST file: 0 read to its end, 1 failure, 2 another book,
 * 3 another revision. */
int ANNOTload(_Annot* store, const char* path);
int ANNOTloadOffset(_Annot* store, const char* path, const char* book, int rev, long offset);

/* Writes an ANNOTLIST file through a temporary file; 1 (and the old file untouched) when any
 * step of writing fails. first < 0 writes every element. */
int ANNOTsave(_Annot* store, const char* path, int mask, int folder = AT_FDCWD);
/* A relative path starts at the folder held open as folder. */
int ANNOTsaveRange(_Annot* store, const char* path, int mask, const char* book, int rev, long first,
                   long last, long offset, int folder = AT_FDCWD);

#pragma GCC visibility pop
#endif
