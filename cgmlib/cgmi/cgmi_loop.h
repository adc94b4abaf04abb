// The interpreter run over a binary CGM metafile (ISO 8632-3) and the reading of element
// headers and parameter bytes.
//
// Element header, one big-endian 16-bit word:
//   bits 15..12  element class (0..15)
//   bits 11..5   element id (0..127)
//   bits  4..0   parameter list length 0..30 (short form); 31 = long form
// Long form: each partition of the parameter data starts with a big-endian 16-bit word:
//   bit  15      another partition follows
//   bits 14..0   length of this partition, 0..32767
// An odd length (short form, or any partition) owes one pad byte, consumed before the next
// element header.
//
// Parameter bytes are only ever read from inside the element: a handler that asks for more
// than its element holds gets a read failure, never the bytes of the next element.
#pragma once

#include <cstdint>
#include <cstdio>

#include "cgmlib/cgmi/cgmi_run.h"
#include "cgmlib/cgmi/cgmi_types.h"
#pragma GCC visibility push(default)

namespace cgm {

using cgm_handler = int (*)();
constexpr int CGM_CLASSES = 8;
constexpr int CGM_IDS = 36;
extern const cgm_handler cgm_func_table[CGM_CLASSES][CGM_IDS];

int cgm_interpreter(FILE* file, const cgm_driver_table& table);
// Told after each element of a run with its class, id and handler status; for tools that
// list a metafile and for tests. Null removes it.
using cgm_element_hook = void (*)(int cls, int id, int status);
void cgm_set_element_hook(cgm_element_hook hook);
void cgm_set_do_fill_extent(int on);
int cgm_no_op();
void cgm_initialize(FILE* file, int encoding);
int cgm_get_command_header();
int read_long_header();
void get_cmdh_bits(unsigned word, int16_t* cls, int32_t* id, int32_t* length);
void get_lngh_bits(unsigned word, int32_t* length, int16_t* more_follows);
int cgm_get_pad_byte();
int cgm_get_byte(unsigned char* buf, unsigned n);
int cgm_get_remain_byte();
int fread2(void* buf, int size, int n, FILE* stream);
int cgm_begin_pict_body();
// Upper bound of the parameter bytes the current element can still deliver, for checking
// counts before anything is allocated for them.
long cgm_bytes_available();

// The slot of a driver row for element id `id`, as the element's signature, or null.
template <class Slot>
Slot cgm_slot_for(int row, int id)
{
    return reinterpret_cast<Slot>(cgm_run->driver_table.slot[row][id - 1]);
}

// Calls a driver's slot that takes no arguments, when the driver fills it.
inline void cgm_call_slot(int row, int id)
{
    if (auto slot = cgm_slot_for<cgm_slot_none>(row, id))
        slot();
}

} // namespace cgm
#pragma GCC visibility pop
