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
    info.values[i] = GetDeviceCaps(dc, kDeviceCapabilities[i].index);
}

namespace {

GraphicsInfoData& Fields(HostObject self) { return *InstanceData<GraphicsInfoData>(self, GraphicsInfoClass); }

// The object keeps only the values; the DC goes back when the constructor ends.
struct Snapshot {
  static constexpr DeviceSourceMessages kMessages{"Graphics object is nil", nullptr};

  static void UseGraphics(HostObject self, HostObject graphics) { Fill(self, XojoGraphicsDC(graphics).DC()); }
  // Null: the screen.
  static void UseWindow(HostObject self, void* window) {
    Fill(self, WindowDCOf(static_cast<HWND>(window)).Get().dc);
  }

  // The borrowed DC lives until the end of the full expression that calls this.
  static void Fill(HostObject self, HDC dc) {
    if (dc) FillGraphicsInfo(Fields(self), dc);
    else RaiseHostException("NilObjectException", kNoDeviceContextMessage);
  }
};
using Sources = DeviceSourceConstructors<Snapshot>;

void FromScreen(HostObject self) { Snapshot::UseWindow(self, nullptr); }

template <size_t... I>
std::array<PropertyMember, sizeof...(I)> CapabilityProperties(std::index_sequence<I...>) {
  return {FieldProperty(kDeviceCapabilities[I].property, "Integer", I * sizeof(HostInteger),
                        ConsoleSafe | RuntimeOnlyFlag)...};
}

const auto properties = CapabilityProperties(std::make_index_sequence<kDeviceCapabilityCount>());

const MethodMember methods[] = {
    MethodEntry(Sources::FromGraphics, "Constructor(g as graphics)", REALTargetDesktop),
    MethodEntry(Sources::FromPicture, "Constructor(p as Picture)", REALTargetDesktop),
    MethodEntry(Sources::FromWindow, "Constructor(w as Window)", REALTargetDesktop),
    MethodEntry(Sources::FromControl, "Constructor(c as Control)", REALTargetDesktop),
    MethodEntry(FromScreen, "Constructor", ConsoleSafe),
    DesktopOverload(Sources::FromWindow, "Constructor(w as DesktopWindow)"),
    DesktopOverload(Sources::FromControl, "Constructor(c as DesktopControl)"),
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

HostObject WindowsGraphicsInfoZRQ(HostObject graphics) {
  XojoGraphicsDC dc(graphics);
  if (!dc.DC()) return nullptr;
  HostObject info = PluginNewInstance(kGraphicsInfoClassName);
  if (info) FillGraphicsInfo(Fields(info), dc.DC());
  return info;
}
