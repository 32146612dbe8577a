#include "graphics/graphics_info.h"

#include <array>
#include <utility>

#include "bridge/exceptions.h"
#include "graphics/device_sources.h"
#include "graphics/graphics_dc.h"
#include "runtime/class_table.h"
#include "runtime/host_functions.h"
#include "runtime/instance_data.h"

void FillGraphicsInfo(GraphicsInfoData& info, HDC dc) {
  for (size_t i = 0; i < kDeviceCapabilityCount; ++i)
    info.*kDeviceCapabilities[i].field = GetDeviceCaps(dc, kDeviceCapabilities[i].index);
}

namespace {

GraphicsInfoData& Fields(HostObject self) { return *InstanceData<GraphicsInfoData>(self, GraphicsInfoClass); }

// The object keeps only the values; the DC goes back when the constructor ends.
struct Snapshot {
  using Data = GraphicsInfoData;
  // The null second message lets FromControl pass a null handle on, and the object then describes
  // the screen.
  static constexpr DeviceSourceMessages kMessages{"Graphics object is nil", nullptr};

  static Outcome<Nothing> UseGraphics(GraphicsInfoData& info, HostObject graphics) {
    return Fill(info, XojoGraphicsDC(graphics).DC());
  }
  // Null: the screen.
  static Outcome<Nothing> UseWindow(GraphicsInfoData& info, void* window) {
    return Fill(info, WindowDCOf(static_cast<HWND>(window)).Get().dc);
  }

  // The borrowed DC lives until the end of the full expression that calls this.
  static Outcome<Nothing> Fill(GraphicsInfoData& info, HDC dc) {
    if (!dc) return Refused("NilObjectException", kNoDeviceContextMessage);
    FillGraphicsInfo(info, dc);
    return Success();
  }
};
using Sources = DeviceSourceConstructors<Snapshot>;

Outcome<Nothing> FromScreen(GraphicsInfoData& info) { return Snapshot::UseWindow(info, nullptr); }

template <size_t... I>
std::array<PropertyMember, sizeof...(I)> CapabilityProperties(std::index_sequence<I...>) {
  return {FieldProperty<kDeviceCapabilities[I].field>(kDeviceCapabilities[I].property, "Integer",
                                                      ConsoleSafe | RuntimeOnlyFlag)...};
}

const auto properties = CapabilityProperties(std::make_index_sequence<kDeviceCapabilityCount>());

const MethodMember methods[] = {
    Method<&Sources::FromGraphics>("Constructor(g as graphics)", REALTargetDesktop),
    Method<&Sources::FromPicture>("Constructor(p as Picture)", REALTargetDesktop),
    Method<&Sources::FromWindow>("Constructor(w as Window)", REALTargetDesktop),
    Method<&Sources::FromControl>("Constructor(c as Control)", REALTargetDesktop),
    Method<&FromScreen>("Constructor", ConsoleSafe),
    DesktopMethod<&Sources::FromWindow>("Constructor(w as DesktopWindow)"),
    DesktopMethod<&Sources::FromControl>("Constructor(c as DesktopControl)"),
};

// The values GetDeviceCaps gives for TECHNOLOGY.
const ConstantMember constants[] = {
    ConstantEntry("kTechnologyPlotter = 0"),      ConstantEntry("kTechnologyRasterDisplay = 1"),
    ConstantEntry("kTechnologyRasterPrinter = 2"), ConstantEntry("kTechnologyRasterCamera = 3"),
    ConstantEntry("kTechnologyCharStream = 4"),   ConstantEntry("kTechnologyMetaFile = 5"),
    ConstantEntry("kTechnologyDisplayFile = 6"),
};

}  // namespace

ClassDescriptor GraphicsInfoClass = {
    .name = kGraphicsInfoClassName,
    .dataSize = sizeof(GraphicsInfoData),
    .flags = ConsoleSafe,
    .properties = properties,
    .methods = methods,
    .constants = constants,
};

// A Graphics without a DC has no snapshot; a snapshot the host cannot make is memory.
Outcome<HostObject> WindowsGraphicsInfoZRQ(HostObject graphics) {
  XojoGraphicsDC dc(graphics);
  if (!dc.DC()) return kNotAttempted;
  HostObject info = PluginNewInstance(kGraphicsInfoClassName);
  if (info) FillGraphicsInfo(Fields(info), dc.DC());
  return MadeResult(info);
}
