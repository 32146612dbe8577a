// WindowsPrintDialogZRQ: the Print dialog in both its forms, over one PRINTDLGEXW record.
#include <algorithm>
#include <array>
#include <cstddef>

#include "bridge/holders.h"
#include "bridge/exceptions.h"
#include "bridge/host_objects.h"
#include "dialogs/dialog_classes.h"
#include "dialogs/dialog_members.h"
#include "dialogs/dialog_records.h"
#include "runtime/blocks.h"
#include "runtime/host_functions.h"
#include "runtime/instance_data.h"

namespace {

// The page numbers are kept here because PRINTDLGEXW has no single from and to page. They serve
// PrintDialog alone; PrintDialogEx works with the page ranges of the record.
struct PrintDialogFields {
  HostObject parent;
  HostInteger lastError;
  HostInteger fromPage;
  HostInteger toPage;
  PRINTDLGEXW* record;
};
// Five words without padding, as the property table addresses the fields by offset.
static_assert(sizeof(PrintDialogFields) == 5 * kWord);

PrintDialogFields& Fields(HostObject self) {
  return *InstanceData<PrintDialogFields>(self, PrintDialogClass);
}
PRINTDLGEXW* RecordOf(HostObject self) { return Fields(self).record; }
using Members = DialogMembers<PRINTDLGEXW, &RecordOf>;

// The twenty ranges and one zero record behind them.
constexpr int64_t kRangesSize = (kPageRangeSlots + 1) * sizeof(PRINTPAGERANGE);
// 21 entries of 8 bytes each.
static_assert(kRangesSize == 168);

// The record is stored in the object only at the end, so the other methods find either no record
// or one with its start values set.
void Construct(HostObject self) {
  PrintDialogFields& f = Fields(self);
  // The documented message names the page setup dialog in this class too.
  PRINTDLGEXW* record = Members::NewRecord("page setup dialog", f.lastError);
  if (!record) return;
  record->nMaxPageRanges = kPageRangeSlots;
  // Without its array the record still serves; the dialog then refuses the range count and the
  // page-range methods find no slot.
  record->lpPageRanges = static_cast<PRINTPAGERANGE*>(AllocBlock(kRangesSize));
  // The zero left by NewRecord would ask for the first page supplied by the application, and the
  // record has none. START_PAGE_GENERAL opens the dialog on its General page.
  record->nStartPage = START_PAGE_GENERAL;
  f.record = record;
}

void Destruct(HostObject self) {
  PrintDialogFields& f = Fields(self);
  // FreeRecord knows nothing of the range array, so it has to go first, while the record still
  // holds its address.
  if (PRINTDLGEXW* record = f.record) {
    FreeBlock(record->lpPageRanges);
    record->lpPageRanges = nullptr;
    record->nMaxPageRanges = 0;
  }
  Members::FreeRecord(f.record, f.parent);
}

// Page range counts stay within the fixed array.
template <size_t Offset>
void SetRangeCount(HostObject self, int32_t param, HostInteger value) {
  // A count of 25 is stored as 20 and -3 as 0. The clamped value is a valid 32-bit word, so
  // SetWord does not turn it down.
  Members::SetWord<Offset>(self, param, std::clamp<HostInteger>(value, 0, kPageRangeSlots));
}
// Only the setter differs from Members::Word; reading gives the word as the record holds it.
template <size_t Offset>
PropertyDefinition RangeCount(const char* name) {
  return OwnProperty(name, "Integer", kDialogPropertyFlags, Routine(&Members::GetWord<Offset>),
                     Routine(&SetRangeCount<Offset>));
}

// Only a window is kept, and only while the object has a record to give its handle to.
void SetParent(HostObject self, int32_t, HostObject value) {
  PrintDialogFields& f = Fields(self);
  ReleaseField(f.parent);
  // The old parent is already released, so a value turned down here leaves Parent nil. The owner
  // handle in the record is not changed.
  if (!value || !f.record || !IsWindowObject(value)) return;
  f.record->hwndOwner = static_cast<HWND>(HandleOfWindow(value));
  // This lock backs the reference stored below; ReleaseField gives it back when the parent changes
  // or the object is destroyed.
  REALLockObject(value);
  f.parent = value;
}

HostBoolean PrintDialog(HostObject self) {
  PrintDialogFields& f = Fields(self);
  // Remains -1 if the object has no record and no dialog can be shown.
  f.lastError = -1;
  PRINTDLGEXW* record = f.record;
  if (!record) return false;
  // The older dialog's record is borrowed for the call; its page fields are 16 bits wide and
  // take the low 16 bits, as documented.
  PRINTDLGW older{};
  // The size must be that of the older record, 66 or 120 bytes, not the one in the object's
  // record: the dialog checks it.
  older.lStructSize = sizeof older;
  older.hwndOwner = record->hwndOwner;
  older.hDevMode = record->hDevMode;
  older.hDevNames = record->hDevNames;
  older.hDC = record->hDC;
  older.Flags = record->Flags;
  // A FromPage of 70000 goes in as 70000 - 65536 = 4464.
  older.nFromPage = static_cast<WORD>(f.fromPage);
  older.nToPage = static_cast<WORD>(f.toPage);
  older.nMinPage = static_cast<WORD>(record->nMinPage);
  older.nMaxPage = static_cast<WORD>(record->nMaxPage);
  older.nCopies = static_cast<WORD>(record->nCopies);
  BOOL shown = PrintDlgW(&older);
  f.lastError = static_cast<HostInteger>(CommDlgExtendedError());
  // Everything is copied back whatever the result. The dialog may have freed or replaced the
  // device mode and names blocks, and the old handles would then be used again by the next call or
  // freed a second time by FreeRecord.
  record->hwndOwner = older.hwndOwner;
  record->hDevMode = older.hDevMode;
  record->hDevNames = older.hDevNames;
  // Holds a new DC when the program asked for one with PD_RETURNDC or PD_RETURNIC.
  record->hDC = older.hDC;
  record->Flags = older.Flags;
  // The page numbers come back as 16-bit values from 0 to 65535, so a larger number set before the
  // call does not survive it.
  f.fromPage = older.nFromPage;
  f.toPage = older.nToPage;
  // The record's fields are 32 bits wide, but after this call they too hold no more than 16 bits.
  record->nMinPage = older.nMinPage;
  record->nMaxPage = older.nMaxPage;
  record->nCopies = older.nCopies;
  return shown ? 1 : 0;
}

HostInteger PrintDialogEx(HostObject self) {
  PrintDialogFields& f = Fields(self);
  f.lastError = -1;
  PRINTDLGEXW* record = f.record;
  if (!record) return -1;
  // Cleared so that a call that fails early does not show the action of an earlier one; 0 is
  // PD_RESULT_CANCEL.
  record->dwResultAction = 0;
  // Unlike PrintDialog, this form uses the object's record directly, with its page ranges, and
  // nothing has to be copied back.
  HRESULT result = PrintDlgExW(record);
  f.lastError = static_cast<HostInteger>(CommDlgExtendedError());
  // A cancelled dialog also returns 0 (S_OK), so ResultAction tells whether to print. Failure
  // codes have their top bit set and come out negative.
  return static_cast<HostInteger>(result);
}

// The slot of a checked page-range index; out of range raises and gives null, as does a
// record without its array.
PRINTPAGERANGE* RangeSlot(HostObject self, HostInteger index, const char* method) {
  // The index is checked before the record, so a bad index raises even on an object without one.
  if (index < 0 || index >= static_cast<HostInteger>(kPageRangeSlots)) {
    ParameterOutOfRange(index, 0, kPageRangeSlots, "index", method);
    return nullptr;
  }
  PRINTDLGEXW* record = Fields(self).record;
  // The bound is the size of the array, not PageRanges: a program may fill the slots first and set
  // the count afterwards.
  return record && record->lpPageRanges ? record->lpPageRanges + index : nullptr;
}

// Both results are zeroed first, so they are defined when no slot is found. A stored 0xFFFFFFFF
// reads as -1 on both architectures.
void GetPageRange(HostObject self, HostInteger index, HostInteger* fromPage, HostInteger* toPage) {
  *fromPage = 0;
  *toPage = 0;
  if (PRINTPAGERANGE* slot = RangeSlot(self, index, "getPageRange")) {
    *fromPage = static_cast<int32_t>(slot->nFromPage);
    *toPage = static_cast<int32_t>(slot->nToPage);
  }
}

// Page numbers are DWORDs: a pair with a number that is no 32-bit word leaves the slot as it was.
void SetPageRange(HostObject self, HostInteger index, HostInteger fromPage, HostInteger toPage) {
  PRINTPAGERANGE* slot = RangeSlot(self, index, "setPageRange");
  // Both numbers are checked before either is written, so a range is never half changed. -1 and
  // 4294967295 store the same word.
  if (slot && FitsInt32OrUint32(fromPage) && FitsInt32OrUint32(toPage)) {
    slot->nFromPage = static_cast<DWORD>(fromPage);
    slot->nToPage = static_cast<DWORD>(toPage);
  }
}

// FromPage and ToPage are plain fields of the object and keep any Integer until PrintDialog
// narrows them. The two range counts go through the clamping setter, and DC keeps the full width
// of a handle.
const std::array<PropertyMember, 15> properties = {
    FieldWithSetter("Parent", "Variant", offsetof(PrintDialogFields, parent), kDialogPropertyFlags, Routine(&SetParent)),
    FieldProperty("Lasterror", "Integer", offsetof(PrintDialogFields, lastError), kDialogPropertyFlags),
    FieldProperty("FromPage", "Integer", offsetof(PrintDialogFields, fromPage), kDialogPropertyFlags),
    FieldProperty("ToPage", "Integer", offsetof(PrintDialogFields, toPage), kDialogPropertyFlags),
    Members::Word<offsetof(PRINTDLGEXW, Flags)>("Flags"),
    Members::Word<offsetof(PRINTDLGEXW, ExclusionFlags)>("ExclusionFlags"),
    RangeCount<offsetof(PRINTDLGEXW, nPageRanges)>("PageRanges"),
    RangeCount<offsetof(PRINTDLGEXW, nMaxPageRanges)>("MaxPageRanges"),
    Members::Word<offsetof(PRINTDLGEXW, nMinPage)>("MinPage"),
    Members::Word<offsetof(PRINTDLGEXW, nMaxPage)>("MaxPage"),
    Members::Word<offsetof(PRINTDLGEXW, nCopies)>("Copies"),
    Members::Handle<offsetof(PRINTDLGEXW, hDC)>("DC"),
    Members::Word<offsetof(PRINTDLGEXW, nStartPage)>("StartPanel"),
    Members::Word<offsetof(PRINTDLGEXW, dwResultAction)>("ResultAction"),
    Members::DevMode(),
};

// The text of each entry declares the parameters of its function after self, so the two must agree
// in order and type.
const std::array<MethodMember, 7> methods = {
    MethodEntry(&Construct, "Constructor", kDialogMethodFlags),
    MethodEntry(&PrintDialog, "PrintDialog as boolean", kDialogMethodFlags),
    MethodEntry(&PrintDialogEx, "PrintDialogEx as Integer", kDialogMethodFlags),
    Members::GetDevNamesMethod(),
    Members::SetDevNamesMethod(),
    MethodEntry(&GetPageRange, "getPageRange(index as integer, byref fromPage as integer, byref toPage as integer)", kDialogMethodFlags),
    MethodEntry(&SetPageRange, "setPageRange(index as integer, fromPage as integer, toPage as integer)", kDialogMethodFlags),
};

// Not all of these go into Flags. PD_EXCL_COPIESANDCOLLATE (32768 + 256 = 33024) is for
// ExclusionFlags, which the dialog heeds only with PD_EXCLUSIONFLAGS set in Flags. The PD_RESULT
// values are compared with ResultAction, and START_PANEL_GENERAL is for StartPanel, where it reads
// back as -1.
const std::array<ConstantMember, 26> constants = {
    ConstantEntry("PD_ALLPAGES = 0"),
    ConstantEntry("PD_SELECTION = 1"),
    ConstantEntry("PD_PAGENUMS = 2"),
    ConstantEntry("PD_NOSELECTION = 4"),
    ConstantEntry("PD_NOPAGENUMS = 8"),
    ConstantEntry("PD_COLLATE = 16"),
    ConstantEntry("PD_PRINTTOFILE = 32"),
    ConstantEntry("PD_PRINTSETUP = 64"),
    ConstantEntry("PD_NOWARNING = 128"),
    ConstantEntry("PD_RETURNDC = 256"),
    ConstantEntry("PD_RETURNIC = 512"),
    ConstantEntry("PD_RETURNDEFAULT = 1024"),
    ConstantEntry("PD_SHOWHELP = 2048"),
    ConstantEntry("PD_USEDEVMODECOPIES = 262144"),
    ConstantEntry("PD_USEDEVMODECOPIESANDCOLLATE = 262144"),
    ConstantEntry("PD_DISABLEPRINTTOFILE = 524288"),
    ConstantEntry("PD_HIDEPRINTTOFILE = 1048576"),
    ConstantEntry("PD_NONETWORKBUTTON = 2097152"),
    ConstantEntry("PD_CURRENTPAGE = 4194304"),
    ConstantEntry("PD_NOCURRENTPAGE = 8388608"),
    ConstantEntry("PD_EXCLUSIONFLAGS = 16777216"),
    ConstantEntry("PD_EXCL_COPIESANDCOLLATE = 33024"),
    ConstantEntry("PD_RESULT_CANCEL = 0"),
    ConstantEntry("PD_RESULT_PRINT = 1"),
    ConstantEntry("PD_RESULT_APPLY = 2"),
    ConstantEntry("START_PANEL_GENERAL = &hffffffff"),
};

}  // namespace

// Fields uses this descriptor to find an object's data, so dataSize must stay the size of the same
// struct.
ClassDescriptor PrintDialogClass = {
    .name = "WindowsPrintDialogZRQ",
    .dataSize = sizeof(PrintDialogFields),
    .destructor = Routine(&Destruct),
    .flags = REALTargetDesktop,
    .properties = properties,
    .methods = methods,
    .constants = constants,
};
