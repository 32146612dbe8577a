/*
 * Walks a loaded module's import descriptors in memory to find the address table entry of one
 * function, then swaps the pointer stored there. An ImportPatch keeps the slot and the pointer it
 * displaced, so Restore can write it back. Moving a patch hands both over, and a null slot marks a
 * patch with nothing to undo.
 */
#include "import_patch.h"

#include <cstring>
#include <utility>

void** FindImportSlot(HMODULE module, const char* dll, const char* function) {
  auto* base = reinterpret_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return nullptr;
  for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); desc->Name;
       ++desc) {
    if (_stricmp(reinterpret_cast<char*>(base + desc->Name), dll) != 0) continue;
    // Matching needs this separate name table, because the loader overwrites the FirstThunk
    // entries with function addresses.
    if (!desc->OriginalFirstThunk) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
    // Both tables run in parallel, so the name at index 3 belongs to the slot at index 3.
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<char*>(byName->Name), function) == 0)
        return reinterpret_cast<void**>(&slots->u1.Function);
    }
  }
  return nullptr;
}

void WriteImportSlot(void** slot, void* value) {
  DWORD old = 0;
  VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old);
  *slot = value;
  VirtualProtect(slot, sizeof(void*), old, &old);
}

ImportPatch::ImportPatch(HMODULE module, const char* dll, const char* function, void* replacement)
    : slot_(FindImportSlot(module, dll, function)) {
  if (!slot_) return;
  original_ = *slot_;
  WriteImportSlot(slot_, replacement);
}

ImportPatch::ImportPatch(ImportPatch&& other) noexcept
    : slot_(std::exchange(other.slot_, nullptr)), original_(std::exchange(other.original_, nullptr)) {}

ImportPatch& ImportPatch::operator=(ImportPatch&& other) noexcept {
  if (this != &other) {
    // The target's own import goes back first, since its slot is about to be overwritten.
    Restore();
    slot_ = std::exchange(other.slot_, nullptr);
    original_ = std::exchange(other.original_, nullptr);
  }
  return *this;
}

ImportPatch::~ImportPatch() { Restore(); }

// Nulling the slot makes a second call do nothing.
void ImportPatch::Restore() {
  if (slot_) WriteImportSlot(slot_, original_);
  slot_ = nullptr;
}
