// WindowsPrintDialogZRQ: the Print dialog in both its forms, over one PRINTDLGEXW record.
#include "dialogs/print_dialog.h"

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdio>

#include "bridge/blocks.h"
#include "dialogs/dialog_members.h"
#include "dialogs/dialog_records.h"

namespace {

struct PrintDialogFields {
  HostObject parent;
  int32_t lastError;
  int32_t fromPage;
  int32_t toPage;
  PRINTDLGEXW* record;
};
static_assert(sizeof(PrintDialogFields) == 5 * kWord);

PrintDialogFields& Fields(HostObject self);  // TODO(base): instance data through the class record

constexpr int64_t kRecordSize = sizeof(PRINTDLGEXW);
constexpr int64_t kRangesSize = kPageRangeSlots * sizeof(PRINTPAGERANGE);

void Construct(HostObject self) {
  PrintDialogFields& f = Fields(self);
  auto* record = static_cast<PRINTDLGEXW*>(AllocBlock(kRecordSize));
  auto* ranges = record ? static_cast<PRINTPAGERANGE*>(AllocBlock(kRangesSize)) : nullptr;
  if (!ranges) {
    // A record without its page ranges would hand the dialog a range count with no array.
    int64_t failed = record ? kRangesSize : kRecordSize;
    FreeBlock(record);
    char message[99];
    std::snprintf(message, sizeof message,
                  "Failed to allocate %" PRId64 " bytes of memory for page setup dialog.", failed);
    RaiseHostException("OutOfMemoryException", message, 0);
    f.lastError = -1;
    return;
  }
  record->lStructSize = kRecordSize;
  record->nMaxPageRanges = kPageRangeSlots;
  record->lpPageRanges = ranges;
  record->nStartPage = START_PAGE_GENERAL;
  f.record = record;
}

void Destruct(HostObject self) {
  PrintDialogFields& f = Fields(self);
  if (PRINTDLGEXW* record = f.record) {
    Members::FreeBlocks(*record);
    FreeBlock(record->lpPageRanges);
    record->lpPageRanges = nullptr;
    record->nMaxPageRanges = 0;
    FreeBlock(record);
    f.record = nullptr;
  }
  if (f.parent) REALUnlockObject(f.parent);
  f.parent = nullptr;
}

PRINTDLGEXW* RecordOf(HostObject self) { return Fields(self).record; }
using Members = DialogMembers<PRINTDLGEXW, &RecordOf>;

// Page range counts stay within the fixed array.
template <size_t Offset>
void SetRangeCount(HostObject self, int32_t param, int32_t value) {
  Members::SetWord<Offset>(self, param, std::clamp<int32_t>(value, 0, kPageRangeSlots));
}

void SetParent(HostObject self, int32_t, HostObject value) {
  PrintDialogFields& f = Fields(self);
  if (f.parent) REALUnlockObject(f.parent);
  f.parent = nullptr;
  if (!value || !f.record) return;
  if (!ObjectIsA(value, "Window") && !ObjectIsA(value, "DesktopWindow")) return;
  f.record->hwndOwner = static_cast<HWND>(HandleOfWindow(value));
  REALLockObject(value);
  f.parent = value;
}

HostBoolean PrintDialog(HostObject self) {
  PrintDialogFields& f = Fields(self);
  f.lastError = -1;
  PRINTDLGEXW* record = f.record;
  if (!record) return false;
  // The older dialog's record is borrowed for the call; its page fields are 16 bits wide.
  PRINTDLGW older{};
  older.lStructSize = sizeof older;
  older.hwndOwner = record->hwndOwner;
  older.hDevMode = record->hDevMode;
  older.hDevNames = record->hDevNames;
  older.hDC = record->hDC;
  older.Flags = record->Flags;
  older.nFromPage = static_cast<WORD>(f.fromPage);
  older.nToPage = static_cast<WORD>(f.toPage);
  older.nMinPage = static_cast<WORD>(record->nMinPage);
  older.nMaxPage = static_cast<WORD>(record->nMaxPage);
  older.nCopies = static_cast<WORD>(record->nCopies);
  BOOL shown = PrintDlgW(&older);
  f.lastError = static_cast<int32_t>(CommDlgExtendedError());
  record->hwndOwner = older.hwndOwner;
  record->hDevMode = older.hDevMode;
  record->hDevNames = older.hDevNames;
  record->hDC = older.hDC;
  record->Flags = older.Flags;
  f.fromPage = older.nFromPage;
  f.toPage = older.nToPage;
  record->nMinPage = older.nMinPage;
  record->nMaxPage = older.nMaxPage;
  record->nCopies = older.nCopies;
  return shown ? 1 : 0;
}

int32_t PrintDialogEx(HostObject self) {
  PrintDialogFields& f = Fields(self);
  f.lastError = -1;
  PRINTDLGEXW* record = f.record;
  if (!record) return -1;
  record->dwResultAction = 0;
  HRESULT result = PrintDlgExW(record);
  f.lastError = static_cast<int32_t>(CommDlgExtendedError());
  return static_cast<int32_t>(result);
}

// Checks a page-range index; out of range raises and answers null.
PRINTPAGERANGE* RangeSlot(HostObject self, int32_t index, const char* method) {
  if (index < 0 || index >= static_cast<int32_t>(kPageRangeSlots)) {
    ParameterOutOfRange(index, 0, kPageRangeSlots, "index", method);
    return nullptr;
  }
  PRINTDLGEXW* record = Fields(self).record;
  return record ? record->lpPageRanges + index : nullptr;
}

void GetPageRange(HostObject self, int32_t index, int32_t* fromPage, int32_t* toPage) {
  *fromPage = 0;
  *toPage = 0;
  if (PRINTPAGERANGE* slot = RangeSlot(self, index, "getPageRange")) {
    *fromPage = static_cast<int32_t>(slot->nFromPage);
    *toPage = static_cast<int32_t>(slot->nToPage);
  }
}

void SetPageRange(HostObject self, int32_t index, int32_t fromPage, int32_t toPage) {
  if (PRINTPAGERANGE* slot = RangeSlot(self, index, "setPageRange")) {
    slot->nFromPage = static_cast<DWORD>(fromPage);
    slot->nToPage = static_cast<DWORD>(toPage);
  }
}

}  // namespace
