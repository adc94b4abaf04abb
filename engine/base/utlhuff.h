/* Static Huffman coding of book text. Encoder and decoder derive one code from a fixed table of
 * byte frequencies, so the code is never stored with the data: the way the tree is built is
 * part of the compiled books' format. */
#ifndef VORDIX_ENGINE_UTLHUFF_H
#define VORDIX_ENGINE_UTLHUFF_H
#pragma GCC visibility push(default)

/* Decodes codedLength bytes of coded text up to the code of its terminating zero into
 * *buffer (an OSmalloc block of *capacity bytes, at least 1), growing it as needed. The bytes
 * written, the zero included; 0 for null text, for text that ends inside a code or before its
 * zero (error 2137), or when the buffer cannot grow (errors 2137 and 6500, the buffer freed
 * and *buffer set to null). */
int UTILhuffmanDecode(const char* coded, int codedLength, char** buffer, int* capacity);
/* Encodes the text and its terminating zero into output: the bytes used, or 0 for null text
 * or when the output is too small (error 2138). */
int UTILhuffmanEncode(const char* text, char* output, int outputSize);
void _UTILbuildHuffman(void);
void _UTILdestroyHuffman(void);

#pragma GCC visibility pop
#endif
