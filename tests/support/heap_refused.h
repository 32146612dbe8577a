// The C runtime's heap refused to the plug-in for ever: its malloc, calloc and realloc imports
// answer null while this lives. A C++ exception cannot even be thrown then (its own allocation
// and the threading library's first mutex both need malloc), so what must hold under memory
// exhaustion must not need the heap at all.
#pragma once

#include <windows.h>

#include <cstddef>

#include "import_patch.h"

class HeapRefused {
 public:
  explicit HeapRefused(HMODULE plugin)
      : malloc_(plugin, "msvcrt.dll", "malloc", reinterpret_cast<void*>(&NoMalloc)),
        calloc_(plugin, "msvcrt.dll", "calloc", reinterpret_cast<void*>(&NoCalloc)),
        realloc_(plugin, "msvcrt.dll", "realloc", reinterpret_cast<void*>(&NoRealloc)) {}
  bool Active() const { return malloc_.Active() && calloc_.Active() && realloc_.Active(); }

 private:
  static void* __cdecl NoMalloc(size_t) { return nullptr; }
  static void* __cdecl NoCalloc(size_t, size_t) { return nullptr; }
  static void* __cdecl NoRealloc(void*, size_t) { return nullptr; }

  ImportPatch malloc_, calloc_, realloc_;
};
