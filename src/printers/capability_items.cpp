#include "printers/capability_items.h"

#include <cstddef>
#include <iterator>

#include "bridge/holders.h"
#include "bridge/string_builders.h"
#include "runtime/class_table.h"
#include "runtime/host_functions.h"
#include "runtime/instance_data.h"

namespace {

HostString Name(std::u16string_view name) {
  return REALBuildUnicodeStringUTF16(name.data(), static_cast<int64_t>(name.size()) * 2);
}

void DestroyPaper(HostObject self) { ReleaseField(InstanceData<PaperData>(self, PaperClass)->Name); }
void DestroyBin(HostObject self) { ReleaseField(InstanceData<NamedIdData>(self, PaperBinClass)->Name); }
void DestroyMediaType(HostObject self) { ReleaseField(InstanceData<NamedIdData>(self, MediaTypeClass)->Name); }

PropertyDefinition paperProperties[] = {
    ReadOnlyField("ID", "Integer", offsetof(PaperData, ID), ConsoleSafe),
    ReadOnlyField("Name", "String", offsetof(PaperData, Name), ConsoleSafe),
    ReadOnlyField("Width", "Integer", offsetof(PaperData, Width), ConsoleSafe),
    ReadOnlyField("Height", "Integer", offsetof(PaperData, Height), ConsoleSafe),
};
// Each class its own table: registration fixes the flags of a table in place.
PropertyDefinition binProperties[] = {
    ReadOnlyField("ID", "Integer", offsetof(NamedIdData, ID), ConsoleSafe),
    ReadOnlyField("Name", "String", offsetof(NamedIdData, Name), ConsoleSafe),
};
PropertyDefinition mediaTypeProperties[] = {
    ReadOnlyField("ID", "Integer", offsetof(NamedIdData, ID), ConsoleSafe),
    ReadOnlyField("Name", "String", offsetof(NamedIdData, Name), ConsoleSafe),
};
PropertyDefinition resolutionProperties[] = {
    ReadOnlyField("X", "Integer", offsetof(ResolutionData, X), ConsoleSafe),
    ReadOnlyField("Y", "Integer", offsetof(ResolutionData, Y), ConsoleSafe),
};

template <size_t N>
ClassDefinition ItemClass(const char* name, uint32_t dataSize, void (*destroy)(HostObject),
                                    PropertyDefinition (&properties)[N]) {
  return {.version = kCurrentREALControlVersion,
          .name = name,
          .dataSize = dataSize,
          .destructor = destroy ? Routine(destroy) : nullptr,
          .properties = properties,
          .propertyCount = N,
          .flags = ConsoleSafe};
}

template <typename Data>
Data* NewItem(const ClassDefinition& item, HostObject& object) {
  object = PluginNewInstance(item.name);
  return object ? InstanceData<Data>(object, item) : nullptr;
}

}  // namespace

ClassDefinition PaperClass = ItemClass("WindowsPaperZRQ", sizeof(PaperData), &DestroyPaper, paperProperties);
ClassDefinition PaperBinClass =
    ItemClass("WindowsPaperBinZRQ", sizeof(NamedIdData), &DestroyBin, binProperties);
ClassDefinition ResolutionClass =
    ItemClass("WindowsResolutionZRQ", sizeof(ResolutionData), nullptr, resolutionProperties);
ClassDefinition MediaTypeClass =
    ItemClass("WindowsMediaTypeZRQ", sizeof(NamedIdData), &DestroyMediaType, mediaTypeProperties);

HostObject NewPaper(HostInteger id, std::u16string_view name, HostInteger width, HostInteger height) {
  HostObject object = nullptr;
  if (PaperData* d = NewItem<PaperData>(PaperClass, object)) *d = {id, Name(name), width, height};
  return object;
}

HostObject NewNamedId(const ClassDefinition& item, HostInteger id, std::u16string_view name) {
  HostObject object = nullptr;
  if (NamedIdData* d = NewItem<NamedIdData>(item, object)) *d = {id, Name(name)};
  return object;
}

HostObject NewResolution(HostInteger x, HostInteger y) {
  HostObject object = nullptr;
  if (ResolutionData* d = NewItem<ResolutionData>(ResolutionClass, object)) *d = {x, y};
  return object;
}
