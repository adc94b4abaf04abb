#ifndef PLATFORM_OSTREL_ULOCKS_H
#define PLATFORM_OSTREL_ULOCKS_H
#pragma GCC visibility push(default)

// Arenas and semaphores shared by all threads of the process.
//
// An arena is named: the first usinit of a name makes it, later calls with the same name
// attach to it (threads started later find their parent's arena by its name). Arenas live
// in process memory, no file backs them, and they last until the process ends.
//
// Two kinds of semaphore come from an arena:
// - counting semaphores (usnewsema): uspsema blocks until it can take one unit and answers
//   1; usvsema gives one back;
// - poll semaphores (usnewpollsema): a descriptor (usopenpollsema) is readable while the
//   count is above 0; uspsema never blocks on them and answers 1 when it took a unit, 0
//   when the count was 0.
// Failures answer -1 (or null) with errno set.

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _usptr usptr_t;
typedef struct _usema usema_t;

// Arena configuration (sizes, lock kinds, arena file handling) has nothing to configure
// here: accepted and ignored.
int usconfig(int cmd, ...);

usptr_t* usinit(const char* name);

usema_t* usnewsema(usptr_t* arena, int count);
void usfreesema(usema_t* sema, usptr_t* arena);
int uspsema(usema_t* sema);
int usvsema(usema_t* sema);

usema_t* usnewpollsema(usptr_t* arena, int count);
int usopenpollsema(usema_t* sema, int acl);
int usclosepollsema(usema_t* sema);
void usfreepollsema(usema_t* sema, usptr_t* arena);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
#endif
