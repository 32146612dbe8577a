// WindowsPageSetupDialogZRQ: the Page Setup dialog over one PAGESETUPDLGW record.
#include <array>
#include <cstddef>

#include "bridge/holders.h"
#include "bridge/host_objects.h"
#include "dialogs/dialog_classes.h"
#include "dialogs/dialog_members.h"
#include "dialogs/dialog_records.h"
#include "runtime/blocks.h"
#include "runtime/host_functions.h"
#include "runtime/instance_data.h"

// Keeps the settings of the Page Setup dialog in one record that lives as long as the object. The
// constructor allocates it, the properties read and write its words in place, and PageSetupDialog
// passes the same record to comdlg32, so the user's choices show up in those properties
// afterwards. The destructor frees the record with the blocks it holds and releases the parent.
// The record is null after a failed allocation, so whatever goes through it checks the pointer
// first.
struct PageSetupFields {
  HostObject parent;
  HostInteger lastError;
  PAGESETUPDLGW* record;
};
static_assert(sizeof(PageSetupFields) == 3 * kWord);

// Lasterror holds CommDlgExtendedError of the last dialog, -1 while it runs; memory raises.
struct PageSetupCalls
    : CallsOf<PageSetupFields, PageSetupDialogClass,
              StatusEndings<PageSetupFields, &PageSetupFields::lastError, nullptr, MemoryReport::Raised>> {};
PageSetupCalls CallPolicy(PageSetupFields*);

namespace {

PageSetupFields& Fields(HostObject self) {
  return *InstanceData<PageSetupFields>(self, PageSetupDialogClass);
}
using Members = DialogMembers<PageSetupFields, PAGESETUPDLGW, &PageSetupFields::record>;

Outcome<Nothing> Construct(PageSetupFields& f) {
  f.record = Members::NewRecord("page setup");
  // NewRecord has already raised the exception by now; kRaised only passes that on.
  return f.record ? Success() : Outcome<Nothing>(kRaised);
}

void Destruct(HostObject self) {
  PageSetupFields& f = Fields(self);
  // Both fields go by reference and are cleared. After a failed constructor the null record is
  // skipped and the parent is still released.
  Members::FreeRecord(f.record, f.parent);
}

// Any value is kept; only a window's handle reaches the record.
void SetParent(PageSetupFields& f, HostObject value) {
  // The new value is locked before the old one is released: when the same object is assigned
  // again, releasing first could drop its last reference.
  if (value) REALLockObject(value);
  ReleaseField(f.parent);
  f.parent = value;
  if (!value || !f.record || !IsWindowObject(value)) return;
  f.record->hwndOwner = static_cast<HWND>(HandleOfWindow(value));
}

Outcome<HostBoolean> PageSetupDialog(PageSetupFields& f) {
  if (!f.record) return kNotAttempted;
  // The argument is evaluated first, so DialogEnded reads the error code right after the dialog
  // closes. Zero from PageSetupDlgW means cancel or failure: a cancel has code 0 and gives plain
  // false, a failure gives false with its code.
  return DialogEnded<HostBoolean>(PageSetupDlgW(f.record) ? 1 : 0);
}

const std::array<PropertyMember, 14> properties = {
    FieldWithSetter<&SetParent, &PageSetupFields::parent>("Parent", "Variant", kDialogPropertyFlags),
    FieldProperty<&PageSetupFields::lastError>("Lasterror", "Integer", kDialogPropertyFlags),
    Members::Word<&PAGESETUPDLGW::Flags>("Flags"),
    Members::Word<&PAGESETUPDLGW::ptPaperSize, &POINT::x>("PaperSizeX"),
    Members::Word<&PAGESETUPDLGW::ptPaperSize, &POINT::y>("PaperSizeY"),
    Members::Word<&PAGESETUPDLGW::rtMinMargin, &RECT::left>("MinMarginLeft"),
    Members::Word<&PAGESETUPDLGW::rtMinMargin, &RECT::top>("MinMarginTop"),
    Members::Word<&PAGESETUPDLGW::rtMinMargin, &RECT::right>("MinMarginRight"),
    Members::Word<&PAGESETUPDLGW::rtMinMargin, &RECT::bottom>("MinMarginBottom"),
    Members::Word<&PAGESETUPDLGW::rtMargin, &RECT::left>("MarginLeft"),
    Members::Word<&PAGESETUPDLGW::rtMargin, &RECT::top>("MarginTop"),
    Members::Word<&PAGESETUPDLGW::rtMargin, &RECT::right>("MarginRight"),
    Members::Word<&PAGESETUPDLGW::rtMargin, &RECT::bottom>("MarginBottom"),
    Members::DevMode(),
};

const std::array<MethodMember, 4> methods = {
    Method<&Construct>("Constructor", kDialogMethodFlags),
    Method<&PageSetupDialog>("PageSetupDialog as boolean", kDialogMethodFlags),
    Members::GetDevNamesMethod(),
    Members::SetDevNamesMethod(),
};

// The PSD values are bits of Flags and combine with Or: margins given in hundredths of millimeters
// take 2 + 8 = 10. DN_DEFAULTPRN belongs to the flags of the device-name methods instead.
const std::array<ConstantMember, 14> constants = {
    ConstantEntry("PSD_DEFAULTMINMARGINS = 0"),
    ConstantEntry("PSD_MINMARGINS = 1"),
    ConstantEntry("PSD_MARGINS = 2"),
    ConstantEntry("PSD_INTHOUSANDTHSOFINCHES = 4"),
    ConstantEntry("PSD_INHUNDREDTHSOFMILLIMETERS = 8"),
    ConstantEntry("PSD_DISABLEMARGINS = 16"),
    ConstantEntry("PSD_DISABLEPRINTER = 32"),
    ConstantEntry("PSD_NOWARNING = 128"),
    ConstantEntry("PSD_DISABLEORIENTATION = 256"),
    ConstantEntry("PSD_RETURNDEFAULT = 1024"),
    ConstantEntry("PSD_DISABLEPAPER = 512"),
    ConstantEntry("PSD_SHOWHELP = 2048"),
    ConstantEntry("PSD_NONETWORKBUTTON = 2097152"),
    ConstantEntry("DN_DEFAULTPRN = 1"),
};

}  // namespace

// Fields() finds the instance data through this descriptor, so dataSize must stay the size of the
// struct it returns.
ClassDescriptor PageSetupDialogClass = {
    .name = "WindowsPageSetupDialogZRQ",
    .dataSize = sizeof(PageSetupFields),
    .destructor = Routine(&Destruct),
    .flags = REALTargetDesktop,
    .properties = properties,
    .methods = methods,
    .constants = constants,
};
