// Replacing a module's imported functions through its import address table.
#pragma once

#include <windows.h>

#include <string>

// Replaces one import of one module while it lives; restores it when destroyed.
class ImportPatch {
 public:
  ImportPatch() = default;
  // dll is the imported library's name (case-insensitive, e.g. "kernel32.dll").
  ImportPatch(HMODULE module, const char* dll, const char* function, void* replacement);
  ImportPatch(ImportPatch&& other) noexcept;
  ImportPatch& operator=(ImportPatch&& other) noexcept;
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;
  ~ImportPatch();

  // Whether the module imports the function (false: nothing was patched).
  bool Active() const { return slot_ != nullptr; }
  // The function the module imported before the patch.
  void* Original() const { return original_; }
  template <typename F>
  F OriginalAs() const { return reinterpret_cast<F>(original_); }

 private:
  void Restore();
  void** slot_ = nullptr;
  void* original_ = nullptr;
};

// The import address table slot of dll!function in module, or null when it does not import it.
void** FindImportSlot(HMODULE module, const char* dll, const char* function);

// Writes one pointer into an import slot despite the page's protection.
void WriteImportSlot(void** slot, void* value);
