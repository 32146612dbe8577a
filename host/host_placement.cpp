#include "host_placement.h"

#include <windows.h>

#include <cstdint>
#include <new>

namespace {

// One region of address space at a fixed address with bits set above the low 32, committed as
// it fills. 1 GB holds every value a test program makes.
constexpr uintptr_t kRegionAt = sizeof(void*) == 8 ? uintptr_t(0x1234) << 32 : 0;
constexpr size_t kRegionSize = size_t(1) << 30;
constexpr size_t kCommitStep = size_t(1) << 20;

struct Region {
  char* base = nullptr;
  size_t used = 0, committed = 0;
  bool high = false;

  bool Holds(const void* p) const {
    return base && static_cast<const char*>(p) >= base && static_cast<const char*>(p) < base + kRegionSize;
  }
  void* Take(size_t size) {
    if (!base) base = static_cast<char*>(VirtualAlloc(reinterpret_cast<void*>(kRegionAt), kRegionSize, MEM_RESERVE,
                                                     PAGE_NOACCESS));
    const size_t start = (used + 15) & ~size_t(15);
    if (!base || start + size > kRegionSize) throw std::bad_alloc();
    while (start + size > committed) {
      if (!VirtualAlloc(base + committed, kCommitStep, MEM_COMMIT, PAGE_READWRITE)) throw std::bad_alloc();
      committed += kCommitStep;
    }
    used = start + size;
    return base + start;
  }
};

Region region;

}  // namespace

void PlaceValuesHigh(bool high) { region.high = high && kRegionAt != 0; }

void* AllocateValue(size_t size) { return region.high ? region.Take(size) : ::operator new(size); }

void FreeValue(void* value) {
  if (!region.Holds(value)) ::operator delete(value);
}
