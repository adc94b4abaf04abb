// Doubly linked lists of the CGM library. A list does not own its elements: it owns one
// item per element, carrying the element and two ordering keys.
//
// Invariants: first and last are both null or both set; following next from first reaches
// last; where the ordered insertions are used, items are in ascending key order.
#pragma once

#include <cstdint>
#pragma GCC visibility push(default)

namespace cgm {

struct cl_item {
    int32_t kind; // always 1
    int32_t key;
    int32_t key2;
    cl_item* next;
    cl_item* prev;
    void* data;
};

struct cl_list {
    int32_t kind; // always 12
    cl_item* first;
    cl_item* last;
    cl_list* next;
};

// Elements added with add_elm2 begin with this header, which records their own item so that
// elm_next2 and elm_prev2 step without searching.
struct cl_elm_hdr {
    cl_item* item;
};

extern int32_t glevel;

cl_item* make_item(void* data, int key, int key2);
void free_item(cl_item* item);
void store_item_first(cl_item* item, cl_list* list);
void store_item_after(cl_item* item, cl_list* list, cl_item* ref);
void store_item_before(cl_item* item, cl_list* list, cl_item* ref);
void store_item_from_last(cl_item* item, cl_list* list);
void store_item_from_first(cl_item* item, cl_list* list);
void delete_item(cl_item* item, cl_list* list);

cl_list* make_list();
void free_list(cl_list* list);
int add_elm(void* elm, cl_list* list);
int add_elm2(void* elm, cl_list* list);
int add_elm_first(void* elm, cl_list* list);
int add_elm_after(void* elm, cl_list* list, void* ref_elm);
int add_elm_before(void* elm, cl_list* list, void* ref_elm);
cl_item* get_elm_item(void* elm, cl_list* list);
int remove_elm(void* elm, cl_list* list);
int replace_elm(void* new_elm, void* old_elm, cl_list* list);
void* elm_next(cl_list* list, void* elm);
void* elm_prev(cl_list* list, void* elm);
void* elm_next2(cl_list* list, void* elm);
void* elm_prev2(cl_list* list, void* elm);
int elm_in_list(void* elm, cl_list* list);
int empty_list(const cl_list* list);
void remove_elms_from_list(cl_list* list);
void remove_elm_list_from_list(cl_list* list_a, cl_list* list_b);
void copy_list(cl_list* dst, cl_list* src);
void set_data(void** record, void* value);

} // namespace cgm
#pragma GCC visibility pop
