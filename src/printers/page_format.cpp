#include "printers/page_format.h"

#include <iterator>

#include "bridge/encodings.h"
#include "bridge/holders.h"
#include "bridge/string_builders.h"
#include "runtime/class_table.h"
#include "runtime/host_functions.h"
#include "runtime/instance_data.h"

namespace {

PageFormatData& Data(HostObject self) { return *InstanceData<PageFormatData>(self, PageFormatClass); }

// An edge or size that is no 32-bit LONG leaves the area as it was.
template <FormAreaField Field>
void SetArea(PageFormatData& form, HostInteger value) {
  if (FitsInt32(value)) SetFormAreaField(form.area, Field, static_cast<int32_t>(value));
}

void Destroy(HostObject self) {
  PageFormatData& d = Data(self);
  // These four are the fields that hold references; another string field in PageFormatData has to
  // join this list or its text is never released.
  for (HostString* s : {&d.name, &d.keyword, &d.muiDll, &d.displayName}) ReleaseField(*s);
}

// The fields both levels share; the object's own Mode is the caller's to set.
HostObject NewFormFrom(const FORM_INFO_1W& r, int32_t mode, RecordTexts& copies) {
  HostObject form = PluginNewInstance(PageFormatClass.name);
  if (!form) return nullptr;
  PageFormatData& d = Data(form);
  d.mode = mode;
  d.name = copies.Wide(r.pName);
  // The record's DWORDs: whole in a 64-bit Integer, their bits in a 32-bit one.
  d.flags = static_cast<HostInteger>(r.Flags);
  d.sizeWidth = r.Size.cx;
  d.sizeHeight = r.Size.cy;
  d.area.left = r.ImageableArea.left;
  d.area.top = r.ImageableArea.top;
  SetFormAreaField(d.area, FormAreaField::Right, r.ImageableArea.right);
  SetFormAreaField(d.area, FormAreaField::Bottom, r.ImageableArea.bottom);
  return form;
}

constexpr uint32_t kPropertyFlags = ConsoleSafe | RuntimeOnlyFlag;

// The host reads the printable area itself; writing one number keeps the others consistent.
template <FormAreaField Edge, HostInteger FormArea::*Member>
PropertyDefinition AreaField(const char* name) {
  return FieldWithSetter<&SetArea<Edge>, &PageFormatData::area, Member>(name, "Integer", kPropertyFlags);
}

const PropertyMember properties[] = {
    FieldProperty<&PageFormatData::name>("Name", "String", kPropertyFlags),
    FieldProperty<&PageFormatData::mode>("Mode", "Integer", kPropertyFlags),
    FieldProperty<&PageFormatData::flags>("Flags", "Integer", kPropertyFlags),
    FieldProperty<&PageFormatData::sizeWidth>("SizeWidth", "Integer", kPropertyFlags),
    FieldProperty<&PageFormatData::sizeHeight>("SizeHeight", "Integer", kPropertyFlags),
    AreaField<FormAreaField::Left, &FormArea::left>("ImageableAreaLeft"),
    AreaField<FormAreaField::Top, &FormArea::top>("ImageableAreaTop"),
    AreaField<FormAreaField::Width, &FormArea::width>("ImageableAreaWidth"),
    AreaField<FormAreaField::Height, &FormArea::height>("ImageableAreaHeight"),
    AreaField<FormAreaField::Right, &FormArea::right>("ImageableAreaRight"),
    AreaField<FormAreaField::Bottom, &FormArea::bottom>("ImageableAreaBottom"),
    FieldProperty<&PageFormatData::keyword>("Keyword", "String", kPropertyFlags),
    FieldProperty<&PageFormatData::muiDll>("MuiDll", "String", kPropertyFlags),
    FieldProperty<&PageFormatData::displayName>("DisplayName", "String", kPropertyFlags),
    FieldProperty<&PageFormatData::resourceId>("ResourceId", "Integer", kPropertyFlags),
    FieldProperty<&PageFormatData::stringType>("StringType", "Integer", kPropertyFlags),
    FieldProperty<&PageFormatData::langId>("LangId", "Integer", kPropertyFlags),
};

const ConstantMember constants[] = {
    ConstantEntry("FORM_USER = 0"),     ConstantEntry("FORM_BUILTIN = 1"),  ConstantEntry("FORM_PRINTER = 2"),
    ConstantEntry("STRING_NONE = 1"),   ConstantEntry("STRING_MUIDLL = 2"), ConstantEntry("STRING_LANGPAIR = 4"),
};

}  // namespace

ClassDescriptor PageFormatClass = {
    .name = "WindowsPageFormatZRQ",
    .dataSize = sizeof(PageFormatData),
    .destructor = Routine(&Destroy),
    .flags = ConsoleSafe,
    .properties = properties,
    .constants = constants,
};

// The form, or nil (and nothing kept) when a text of the record could not be made.
HostObject WholeForm(HostObject form, const RecordTexts& copies) {
  if (copies.Complete()) return form;
  // Drops the reference from creation, so that Destroy releases the texts that were copied. The
  // form can be nil here because FormFromRecord1 passes it on unchecked.
  if (form) REALUnlockObject(form);
  return nullptr;
}

HostObject FormFromRecord1(const FORM_INFO_1W* record) {
  if (!record) return nullptr;
  RecordTexts copies;
  HostObject form = NewFormFrom(*record, 1, copies);
  return WholeForm(form, copies);
}

HostObject FormFromRecord2(const FORM_INFO_2W* record) {
  if (!record) return nullptr;
  RecordTexts copies;
  HostObject form = NewFormFrom(*reinterpret_cast<const FORM_INFO_1W*>(record), 2, copies);
  if (!form) return nullptr;
  PageFormatData& d = Data(form);
  d.keyword = copies.Ansi(record->pKeyword, HostEncodingWindowsLatin1);
  d.stringType = static_cast<HostInteger>(record->StringType);
  d.muiDll = copies.Wide(record->pMuiDll);
  d.resourceId = static_cast<HostInteger>(record->dwResourceId);
  d.displayName = copies.Wide(record->pDisplayName);
  d.langId = record->wLangId;
  return WholeForm(form, copies);
}

// The form is held by reference, not copied, so it must outlive this. A Mode other than 2 gives
// level 1, including the 0 of a new object.
FormRecordFromObject::FormRecordFromObject(HostObject form, FormCall call)
    : data_(Data(form)),
      name_(data_.name),
      keyword_(data_.keyword),
      muiDll_(data_.muiDll),
      displayName_(data_.displayName),
      level_(data_.mode == 2 ? 2 : 1) {
  record_.Flags = static_cast<DWORD>(data_.flags);
  record_.pName = const_cast<LPWSTR>(name_.UTF16());
  // The casts may cut a number, for example 4294967297 to 1 where host integers have 64 bits. Fits
  // therefore tests the object's values, not the record's.
  record_.Size = {static_cast<LONG>(data_.sizeWidth), static_cast<LONG>(data_.sizeHeight)};
  record_.ImageableArea = {static_cast<LONG>(data_.area.left), static_cast<LONG>(data_.area.top),
                           static_cast<LONG>(data_.area.right), static_cast<LONG>(data_.area.bottom)};
  // The level-2 members stay zero from the record's initialiser.
  if (level_ == 1) return;
  record_.pKeyword = keyword_.WindowsLatin1();
  record_.StringType = static_cast<DWORD>(data_.stringType);
  record_.pMuiDll = muiDll_.UTF16();
  record_.dwResourceId = static_cast<DWORD>(data_.resourceId);
  record_.pDisplayName = displayName_.UTF16();
  record_.wLangId = static_cast<LANGID>(data_.langId);
  // Runs after the fields are filled, so that what the string type and the kind of call rule out
  // is cleared whatever the object holds.
  FormStringsCleared cleared = ClearedFormStrings(static_cast<int32_t>(data_.stringType), call);
  if (cleared.displayName) record_.pDisplayName = nullptr;
  if (cleared.langId) record_.wLangId = 0;
  if (cleared.muiDll) record_.pMuiDll = nullptr;
  if (cleared.resourceId) record_.dwResourceId = 0;
}

// The area's width and height are not tested because the record carries only its edges. At level 1
// the string type and resource ID are not sent, so they cannot make the form unfit.
bool FormRecordFromObject::Fits() const {
  for (HostInteger length : {data_.sizeWidth, data_.sizeHeight, data_.area.left, data_.area.top, data_.area.right,
                             data_.area.bottom})
    if (!FitsInt32(length)) return false;
  return FitsInt32OrUint32(data_.flags) &&
         (level_ == 1 || (FitsInt32OrUint32(data_.stringType) && FitsInt32OrUint32(data_.resourceId)));
}
