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

// Lasterror holds CommDlgExtendedError of the last dialog, -1 while it runs; memory raises.
struct PrintDialogCalls
    : CallsOf<PrintDialogFields, PrintDialogClass,
              StatusEndings<PrintDialogFields, &PrintDialogFields::lastError, nullptr, MemoryReport::Raised>> {};
PrintDialogCalls CallPolicy(PrintDialogFields*);

namespace {

PrintDialogFields& Fields(HostObject self) {
  return *InstanceData<PrintDialogFields>(self, PrintDialogClass);
}
using Members = DialogMembers<PrintDialogFields, PRINTDLGEXW, &PrintDialogFields::record>;

// The twenty ranges and one zero record behind them.
constexpr int64_t kRangesSize = (kPageRangeSlots + 1) * sizeof(PRINTPAGERANGE);
// 21 entries of 8 bytes each.
static_assert(kRangesSize == 168);

Outcome<Nothing> Construct(PrintDialogFields& f) {
  // The documented message names the page setup dialog in this class too.
  PRINTDLGEXW* record = Members::NewRecord("page setup dialog");
  if (!record) return kRaised;
  record->nMaxPageRanges = kPageRangeSlots;
  // Without its array the record still serves; the dialog then refuses the range count and the
  // page-range methods find no slot.
  record->lpPageRanges = static_cast<PRINTPAGERANGE*>(AllocBlock(kRangesSize));
  record->nStartPage = START_PAGE_GENERAL;
  f.record = record;
  return Success();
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
template <auto Member>
void SetRangeCount(PrintDialogFields& f, HostInteger value) {
  Members::SetWord<Member>(f, std::clamp<HostInteger>(value, 0, kPageRangeSlots));
}
template <auto Member>
PropertyDefinition RangeCount(const char* name) {
  return OwnProperty<&Members::GetWord<Member>, &SetRangeCount<Member>>(name, "Integer", kDialogPropertyFlags);
}

// Only a window is kept, and only while the object has a record to give its handle to.
void SetParent(PrintDialogFields& f, HostObject value) {
  ReleaseField(f.parent);
  if (!value || !f.record || !IsWindowObject(value)) return;
  f.record->hwndOwner = static_cast<HWND>(HandleOfWindow(value));
  REALLockObject(value);
  f.parent = value;
}

Outcome<HostBoolean> PrintDialog(PrintDialogFields& f) {
  PRINTDLGEXW* record = f.record;
  if (!record) return kNotAttempted;
  // The older dialog's record is borrowed for the call; its page fields are 16 bits wide and
  // take the low 16 bits, as documented.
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
  const Outcome<HostBoolean> ended = DialogEnded<HostBoolean>(PrintDlgW(&older) ? 1 : 0);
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
  return ended;
}

Outcome<HostInteger> PrintDialogEx(PrintDialogFields& f) {
  PRINTDLGEXW* record = f.record;
  if (!record) return FailedWith<HostInteger>(kNotAttempted, -1);
  record->dwResultAction = 0;
  return DialogEnded(static_cast<HostInteger>(PrintDlgExW(record)));
}

// Whether a page-range index names one of the slots; out of range raises.
bool IsRangeIndex(HostInteger index, const char* method) {
  if (index >= 0 && index < static_cast<HostInteger>(kPageRangeSlots)) return true;
  ParameterOutOfRange(index, 0, kPageRangeSlots, "index", method);
  return false;
}

// The slot of a checked index; null for a record without its array.
PRINTPAGERANGE* RangeSlot(const PrintDialogFields& f, HostInteger index) {
  PRINTDLGEXW* record = f.record;
  return record && record->lpPageRanges ? record->lpPageRanges + index : nullptr;
}

Outcome<Nothing> GetPageRange(PrintDialogFields& f, HostInteger index, HostInteger* fromPage, HostInteger* toPage) {
  *fromPage = 0;
  *toPage = 0;
  if (!IsRangeIndex(index, "getPageRange")) return kRaised;
  PRINTPAGERANGE* slot = RangeSlot(f, index);
  if (!slot) return kNotAttempted;
  *fromPage = static_cast<int32_t>(slot->nFromPage);
  *toPage = static_cast<int32_t>(slot->nToPage);
  return Success();
}

// Page numbers are DWORDs: a pair with a number that is no 32-bit word leaves the slot as it was.
Outcome<Nothing> SetPageRange(PrintDialogFields& f, HostInteger index, HostInteger fromPage, HostInteger toPage) {
  if (!IsRangeIndex(index, "setPageRange")) return kRaised;
  PRINTPAGERANGE* slot = RangeSlot(f, index);
  if (!slot || !FitsInt32OrUint32(fromPage) || !FitsInt32OrUint32(toPage)) return kNotAttempted;
  slot->nFromPage = static_cast<DWORD>(fromPage);
  slot->nToPage = static_cast<DWORD>(toPage);
  return Success();
}

const std::array<PropertyMember, 15> properties = {
    FieldWithSetter<&SetParent, &PrintDialogFields::parent>("Parent", "Variant", kDialogPropertyFlags),
    FieldProperty<&PrintDialogFields::lastError>("Lasterror", "Integer", kDialogPropertyFlags),
    FieldProperty<&PrintDialogFields::fromPage>("FromPage", "Integer", kDialogPropertyFlags),
    FieldProperty<&PrintDialogFields::toPage>("ToPage", "Integer", kDialogPropertyFlags),
    Members::Word<&PRINTDLGEXW::Flags>("Flags"),
    Members::Word<&PRINTDLGEXW::ExclusionFlags>("ExclusionFlags"),
    RangeCount<&PRINTDLGEXW::nPageRanges>("PageRanges"),
    RangeCount<&PRINTDLGEXW::nMaxPageRanges>("MaxPageRanges"),
    Members::Word<&PRINTDLGEXW::nMinPage>("MinPage"),
    Members::Word<&PRINTDLGEXW::nMaxPage>("MaxPage"),
    Members::Word<&PRINTDLGEXW::nCopies>("Copies"),
    Members::Handle<&PRINTDLGEXW::hDC>("DC"),
    Members::Word<&PRINTDLGEXW::nStartPage>("StartPanel"),
    Members::Word<&PRINTDLGEXW::dwResultAction>("ResultAction"),
    Members::DevMode(),
};

const std::array<MethodMember, 7> methods = {
    Method<&Construct>("Constructor", kDialogMethodFlags),
    Method<&PrintDialog>("PrintDialog as boolean", kDialogMethodFlags),
    Method<&PrintDialogEx>("PrintDialogEx as Integer", kDialogMethodFlags),
    Members::GetDevNamesMethod(),
    Members::SetDevNamesMethod(),
    QuietMethod<&GetPageRange>("getPageRange(index as integer, byref fromPage as integer, byref toPage as integer)",
                               kDialogMethodFlags),
    QuietMethod<&SetPageRange>("setPageRange(index as integer, fromPage as integer, toPage as integer)",
                               kDialogMethodFlags),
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
