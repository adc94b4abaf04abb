#ifndef OSTREL_UUID_H
#define OSTREL_UUID_H

#include <stdint.h>

// The operating system's UUID service: uuid_create makes a fresh UUID and uuid_to_string
// gives its text form in a block the caller releases with free(). Both report through
// *status: uuid_s_ok (0) on success, another value on failure.

#ifdef __cplusplus
extern "C" {
#endif

enum { uuid_s_ok = 0, uuid_s_bad_version = 1, uuid_s_no_memory = 2 };

typedef struct ostrel_uuid {
    unsigned char bytes[16];
} ostrel_uuid_t;

void uuid_create(ostrel_uuid_t* uuid, uint32_t* status);
void uuid_to_string(const ostrel_uuid_t* uuid, char** text, uint32_t* status);

#ifdef __cplusplus
}
#endif

#endif
