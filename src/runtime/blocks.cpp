/*
 * Wraps GlobalAlloc and GlobalFree; with GMEM_FIXED the returned handle is itself the pointer.
 */
#include "runtime/blocks.h"

#include <windows.h>

void* AllocBlock(int64_t size) {
  if (size <= 0 || size > 0x7FFFFFFF) return nullptr;
  return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
}

void FreeBlock(void* block) {
  if (block) GlobalFree(block);
}
