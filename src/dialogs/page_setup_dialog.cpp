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

namespace {

// The property table reaches parent and lastError by their offsets, while the dialog's own values
// stay in the separate record. That record is null when the constructor found no memory, so each
// user of it has to check.
struct PageSetupFields {
  HostObject parent;
  HostInteger lastError;
  PAGESETUPDLGW* record;
};
// Three words without padding; a new field changes this sum.
static_assert(sizeof(PageSetupFields) == 3 * kWord);

PageSetupFields& Fields(HostObject self) {
  return *InstanceData<PageSetupFields>(self, PageSetupDialogClass);
}
PAGESETUPDLGW* RecordOf(HostObject self) { return Fields(self).record; }
using Members = DialogMembers<PAGESETUPDLGW, &RecordOf>;

// On success Lasterror is not touched; NewRecord sets it only when it fails.
void Construct(HostObject self) {
  PageSetupFields& f = Fields(self);
  f.record = Members::NewRecord("page setup", f.lastError);
}

// FreeRecord also releases the parent when there is no record, so no check is needed here.
void Destruct(HostObject self) {
  PageSetupFields& f = Fields(self);
  Members::FreeRecord(f.record, f.parent);
}

// Any value is kept; only a window's handle reaches the record.
void SetParent(HostObject self, int32_t, HostObject value) {
  PageSetupFields& f = Fields(self);
  // The new value is locked before the old one is released: setting the same object again must not
  // drop its last reference in between.
  if (value) REALLockObject(value);
  ReleaseField(f.parent);
  f.parent = value;
  // The parent is already stored at this point. Nil or an object that is no window leaves
  // hwndOwner as it was.
  if (!value || !f.record || !IsWindowObject(value)) return;
  f.record->hwndOwner = static_cast<HWND>(HandleOfWindow(value));
}

HostBoolean PageSetupDialog(HostObject self) {
  PageSetupFields& f = Fields(self);
  // Stays -1 when there is no record, which a program can tell from the 0 of a cancelled dialog.
  f.lastError = -1;
  if (!f.record) return false;
  // The dialog works on the record in place, so the paper size, margins and flags it writes are
  // what the properties read next. It may also replace the device mode and names blocks, whose new
  // handles the record then holds.
  BOOL shown = PageSetupDlgW(f.record);
  // Asked at once, since another common dialog call would replace the code. A false result with 0
  // here means the user cancelled.
  f.lastError = static_cast<HostInteger>(CommDlgExtendedError());
  return shown ? 1 : 0;
}

// The count in the type has to follow the entries: too small does not compile, too large can leave
// empty entries at the end.
const std::array<PropertyMember, 14> properties = {
    FieldWithSetter("Parent", "Variant", offsetof(PageSetupFields, parent), kDialogPropertyFlags, Routine(&SetParent)),
    FieldProperty("Lasterror", "Integer", offsetof(PageSetupFields, lastError), kDialogPropertyFlags),
    Members::Word<offsetof(PAGESETUPDLGW, Flags)>("Flags"),
    Members::Word<offsetof(PAGESETUPDLGW, ptPaperSize.x)>("PaperSizeX"),
    Members::Word<offsetof(PAGESETUPDLGW, ptPaperSize.y)>("PaperSizeY"),
    Members::Word<offsetof(PAGESETUPDLGW, rtMinMargin.left)>("MinMarginLeft"),
    Members::Word<offsetof(PAGESETUPDLGW, rtMinMargin.top)>("MinMarginTop"),
    Members::Word<offsetof(PAGESETUPDLGW, rtMinMargin.right)>("MinMarginRight"),
    Members::Word<offsetof(PAGESETUPDLGW, rtMinMargin.bottom)>("MinMarginBottom"),
    Members::Word<offsetof(PAGESETUPDLGW, rtMargin.left)>("MarginLeft"),
    Members::Word<offsetof(PAGESETUPDLGW, rtMargin.top)>("MarginTop"),
    Members::Word<offsetof(PAGESETUPDLGW, rtMargin.right)>("MarginRight"),
    Members::Word<offsetof(PAGESETUPDLGW, rtMargin.bottom)>("MarginBottom"),
    Members::DevMode(),
};

const std::array<MethodMember, 4> methods = {
    MethodEntry(&Construct, "Constructor", kDialogMethodFlags),
    MethodEntry(&PageSetupDialog, "PageSetupDialog as boolean", kDialogMethodFlags),
    Members::GetDevNamesMethod(),
    Members::SetDevNamesMethod(),
};

// Values for Flags are combined by adding: margins given in thousandths of inches are 2 + 4 = 6.
// DN_DEFAULTPRN is not one of them; it belongs to the flags of GetDevNames and SetDevNames.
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

ClassDescriptor PageSetupDialogClass = {
    .name = "WindowsPageSetupDialogZRQ",
    .dataSize = sizeof(PageSetupFields),
    .destructor = Routine(&Destruct),
    .flags = REALTargetDesktop,
    .properties = properties,
    .methods = methods,
    .constants = constants,
};
