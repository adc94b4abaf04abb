/* Attribute strings: name and value pairs in one text, such as name="v 1" other='x' n=3. */
#ifndef VORDIX_ENGINE_UTLATTR_H
#define VORDIX_ENGINE_UTLATTR_H
#pragma GCC visibility push(default)

/* The value of the first attribute called name (compared through table, exactly when it is
   null) in buffer, at most size - 1 characters; null when there is none. */
char* UTILgetAttr(const char* attributes, const char* name, char* buffer, int size,
                  const char* table);
/* Name (translated through table) and value of the n-th attribute, counting from 1; returns
   the name buffer, null when there is no such attribute or its name is empty. */
char* UTILgetAttrN(const char* attributes, int n, char* name, char* value, int size,
                   const char* table);
int UTILgetNumAttrs(const char* attributes);

#pragma GCC visibility pop
#endif
