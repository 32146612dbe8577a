// Native buffers: zero-filled blocks of the Windows global heap.
#pragma once

#include <cstdint>

// Null for a count of 0, a negative count, one above 0x7FFFFFFF, or no memory.
void* AllocBlock(int64_t size);
void FreeBlock(void* block);
