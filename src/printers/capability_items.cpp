#include "printers/capability_items.h"

#include <cstddef>
#include <iterator>

#include "bridge/call_boundary.h"
#include "bridge/holders.h"
#include "bridge/string_builders.h"
#include "runtime/class_table.h"
#include "runtime/host_functions.h"
#include "runtime/instance_data.h"

namespace {

// The builder takes its length in bytes, so the count of UTF-16 units is doubled: "A4" has 2 units
// and passes 4.
HostString Name(std::u16string_view name) {
  return REALBuildUnicodeStringUTF16(name.data(), static_cast<int64_t>(name.size()) * 2);
}

void DestroyPaper(HostObject self) { ReleaseField(InstanceData<PaperData>(self, PaperClass)->Name); }
// Bins and media types share a data layout, but a destructor receives only the object, so each
// class needs its own to look the data up under the right descriptor.
void DestroyBin(HostObject self) { ReleaseField(InstanceData<NamedIdData>(self, PaperBinClass)->Name); }
void DestroyMediaType(HostObject self) { ReleaseField(InstanceData<NamedIdData>(self, MediaTypeClass)->Name); }

const PropertyMember paperProperties[] = {
    ReadOnlyField<&PaperData::ID>("ID", "Integer", ConsoleSafe),
    ReadOnlyField<&PaperData::Name>("Name", "String", ConsoleSafe),
    ReadOnlyField<&PaperData::Width>("Width", "Integer", ConsoleSafe),
    ReadOnlyField<&PaperData::Height>("Height", "Integer", ConsoleSafe),
};
const PropertyMember namedIdProperties[] = {
    ReadOnlyField<&NamedIdData::ID>("ID", "Integer", ConsoleSafe),
    ReadOnlyField<&NamedIdData::Name>("Name", "String", ConsoleSafe),
};
const PropertyMember resolutionProperties[] = {
    ReadOnlyField<&ResolutionData::X>("X", "Integer", ConsoleSafe),
    ReadOnlyField<&ResolutionData::Y>("Y", "Integer", ConsoleSafe),
};

ClassDescriptor ItemClass(const char* name, size_t dataSize, void (*destroy)(HostObject),
                          std::span<const PropertyMember> properties) {
  return {.name = name,
          .dataSize = dataSize,
          .destructor = destroy ? Routine(destroy) : nullptr,
          .flags = ConsoleSafe,
          .properties = properties};
}

// Data must be the struct whose size item was declared with. On failure object is nil too, so
// callers return it without a second check.
template <typename Data>
Data* NewItem(const ClassDescriptor& item, HostObject& object) {
  object = PluginNewInstance(item.name);
  return object ? InstanceData<Data>(object, item) : nullptr;
}

}  // namespace

ClassDescriptor PaperClass = ItemClass("WindowsPaperZRQ", sizeof(PaperData), &DestroyPaper, paperProperties);
ClassDescriptor PaperBinClass = ItemClass("WindowsPaperBinZRQ", sizeof(NamedIdData), &DestroyBin, namedIdProperties);
// No destructor: two integers hold no reference to release.
ClassDescriptor ResolutionClass =
    ItemClass("WindowsResolutionZRQ", sizeof(ResolutionData), nullptr, resolutionProperties);
ClassDescriptor MediaTypeClass =
    ItemClass("WindowsMediaTypeZRQ", sizeof(NamedIdData), &DestroyMediaType, namedIdProperties);

HostObject NewPaper(HostInteger id, std::u16string_view name, HostInteger width, HostInteger height) {
  HostObject object = nullptr;
  // The name string is made only once the object exists, so a failed creation leaves no string
  // without an owner.
  if (PaperData* d = NewItem<PaperData>(PaperClass, object)) *d = {id, Name(name), width, height};
  return object;
}

HostObject NewNamedId(const ClassDescriptor& item, HostInteger id, std::u16string_view name) {
  HostObject object = nullptr;
  if (NamedIdData* d = NewItem<NamedIdData>(item, object)) *d = {id, Name(name)};
  return object;
}

HostObject NewResolution(HostInteger x, HostInteger y) {
  HostObject object = nullptr;
  if (ResolutionData* d = NewItem<ResolutionData>(ResolutionClass, object)) *d = {x, y};
  return object;
}
