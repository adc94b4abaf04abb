/* Compact number ids in base 64 and a number-aware string comparison. */
#ifndef VORDIX_ENGINE_UTLID_H
#define VORDIX_ENGINE_UTLID_H

#include <stdint.h>
#pragma GCC visibility push(default)

/* The id text of n, most significant digit first ("" for 0), in a static buffer that the next
   call overwrites. */
const char* UTILulongTo64(uint32_t n);
/* The number of an id text; characters outside the id alphabet count as 0. */
uint32_t UTIL64ToUlong(const char* text);
/* 1, 0 or -1: numerically when both texts begin with a number, else by bytes; null sorts
   first. */
int UTILcmpStrings(const char* a, const char* b);

#pragma GCC visibility pop
#endif
