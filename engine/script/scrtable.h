/* The table models behind TABLEINFO: AAP, Arbor, CALS and SoftQuad tables are recognised by
 * their element and attribute names; for the table around an element one cache of column
 * entries is built and cells are resolved to columns. One cache per process. */
#ifndef VORDIX_ENGINE_SCRTABLE_H
#define VORDIX_ENGINE_SCRTABLE_H

#include <stdint.h>
#include "engine/book/et.h"

typedef struct _Strpool _Strpool;

enum { TABLE_AAP = 1, TABLE_ARBOR = 2, TABLE_CALS = 3, TABLE_SQ = 4 };
enum { TABLE_COLUMNS_MAX = 32767 };

/* One column, or for CALS one span definition. Widths and edges are thousandths of the table
 * width for proportional tables, points otherwise. */
struct TableColumn {
    uint32_t specLoc; /* COLSPEC, SPANSPEC or TBLCDEF element; 0 for AAP and Arbor */
    int16_t width;
    int16_t left; /* sum of the widths of the entries before it */
    char justify; /* 'L', 'C' or 'R' */
    char hrule; /* 'N' */
    char vrule; /* 'N' */
    uint32_t span; /* columns covered */
};

struct TableCache {
    _Et* et; /* book of the cached table; null after a flush */
    EtElement table; /* TBL, TABLE, the CALS section, or the SoftQuad table */
    _Strpool* colNames; /* CALS column name to column number */
    _Strpool* spanNames; /* CALS span name to entry number */
    int model;
    int count; /* entries loaded; 0: no usable cache */
    int capacity; /* entries the record was made for */
    int16_t tableWidth;
    EtElement lastCell;
    int lastColumn;
    TableColumn* entries; /* capacity + 1; entry 0 is the cell asked last */
};

/* The process's cache; null until the first table question made it. */
extern TableCache* theTableCache;

/* Answers a TABLEINFO request about the cell around eid into buffer ("0" when it cannot). */
char* _scriptTable(char* buffer, int size, const char* model, const char* request, short margin,
                   _Et* book, unsigned long eid);
/* The COLSPEC or SPANSPEC that a CALS entry names; 0 when none. */
EtElement _scriptCalsColSpec(_Et* book, EtElement el);

/* ---- shared by the models (scr_table_util.cpp) ---- */
/* Sets up the cache for a table of n entries; 1 when n is positive. */
int _scriptMakeCache(_Et* book, EtElement table, int n);
void _scriptFlushCache(void);
float _scriptTableUnits(float value, const char* unit);
char _scriptTableAlign(_Et* book, EtElement el, const char* attribute);
/* The attribute's value (at most size - 1 characters) when the element has it, else null. */
char* _scriptTableAttr(_Et* book, EtElement el, const char* name, char* value, int size);
/* 1 when the element's short type is name, ignoring case. */
int _scriptTableIs(_Et* book, EtElement el, const char* name);
/* The element itself when it has the type, else its nearest ancestor of that type. */
EtElement _scriptTableSelfOrAncestor(_Et* book, EtElement el, const char* name);
/* The first child of the type, or 0. */
EtElement _scriptTableChild(_Et* book, EtElement parent, const char* name);
/* A width held to what an entry can store. */
int16_t _scriptTableShort(double value);
/* A column entry with the given width and edge, span 1, rules 'N', left-justified. */
TableColumn _scriptTableColumn(uint32_t specLoc, double width, double left);
/* Reports "Cannot find '%s' expected in %s table". */
void _scriptTableMissing(const char* what, const char* model);
/* Scales the widths and edges of entries 1 to count to thousandths of total. */
void _scriptTableScale(int count, double total);

/* ---- the models: loaders give the number of entries, resolvers the column ---- */
int _scriptLoadCacheAAP(_Et* book, EtElement el);
int _scriptResolveCellAAP(_Et* book, EtElement el);
int _scriptLoadCacheArbor(_Et* book, EtElement el);
int _scriptResolveCellArbor(_Et* book, EtElement el);
int _scriptLoadCacheCALS(_Et* book, EtElement el);
int _scriptResolveCellCALS(_Et* book, EtElement el);
int _scriptLoadCacheSQ(_Et* book, EtElement el);
int _scriptResolveCellSQ(_Et* book, EtElement el);

#endif
