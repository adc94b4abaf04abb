// Primitive readers of the binary encoding. All multi-byte fields are big-endian:
//
//   signed integer, w = 8/16/24/32 bits     w/8 bytes, two's complement
//   unsigned integer, w = 8/16/24/32 bits   w/8 bytes
//   packed unsigned, w = 1/2/4 bits         8/w values a byte, first in the high bits
//   fixed real (a, b)                       signed a-bit whole, unsigned b-bit fraction;
//                                           value = whole + fraction / 2^b
//   floating real (9, 23)                   one IEEE 754 single
//   floating real (12, 52)                  two words: IEEE 754 double
//   string                                  count byte 0..254 then the characters; 255: long
//                                           form, chunks each headed by a word whose bit 15
//                                           says another chunk follows, bits 14..0 length
#pragma once

#include <cstdint>

#include "cgmlib/cgmi/cgmi_types.h"
#pragma GCC visibility push(default)

namespace cgm {

int cgmbin_get_signed_int(int bits, int count, int* out);
int cgmbin_get_unsigned_int(int bits, int count, int* out);
int cgmbin_get_fixed_point(int whole_bits, int fraction_bits, int count, cgm_fixed_pair* out);
int cgmbin_get_float_point(int exponent_bits, int fraction_bits, int count, double* out);
int cgmbin_get_string(cgm_string_value* out);

// The other encodings are not read: their readers read nothing.
int cgmclr_get_signed_int(int bits, int count, int* out);
int cgmclr_get_unsigned_int(int bits, int count, int* out);
int cgmclr_get_fixed_point(int whole_bits, int fraction_bits, int count, cgm_fixed_pair* out);
int cgmclr_get_float_point(int exponent_bits, int fraction_bits, int count, double* out);
int cgmclr_get_string(cgm_string_value* out);

int cgm_get_uint(const unsigned char* bytes, int* out, int n);
int cgm_get_sign_bit(int* value, int n);
void get_32bit_float_bits(uint32_t word, int* sign, int* exponent, uint32_t* fraction);
void get_64bit_float_bits(uint32_t first, uint32_t second, int* sign, int* exponent,
                          uint32_t* fraction_high, uint32_t* fraction_low);
double multiplier32(int e);
double multiplier64(int e);
double make_fract32(uint32_t fraction, int lead);
double make_fract64(uint32_t fraction_high, uint32_t fraction_low, int lead);

struct cgm_pdt_row {
    int (*signed_int)(int, int, int*);
    int (*unsigned_int)(int, int, int*);
    int (*fixed_point)(int, int, int, cgm_fixed_pair*);
    int (*float_point)(int, int, int, double*);
    int (*string)(cgm_string_value*);
};
// Rows: binary, clear text, character.
extern const cgm_pdt_row cgm_pdt_table[3];

} // namespace cgm
#pragma GCC visibility pop
