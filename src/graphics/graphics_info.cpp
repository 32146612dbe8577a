#include "graphics/graphics_info.h"

#include <array>
#include <utility>

#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/host_objects.h"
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

void FillFromGraphics(HostObject self, HostObject graphics) {
  XojoGraphicsDC dc(graphics);
  if (dc.DC()) FillGraphicsInfo(Fields(self), dc.DC());
  else RaiseHostException("NilObjectException", "No HDC for Graphics object.");
}

// Null: the screen.
void FillFromWindow(HostObject self, void* window) {
  WindowDC dc(static_cast<HWND>(window));
  if (dc.DC()) FillGraphicsInfo(Fields(self), dc.DC());
  else RaiseHostException("NilObjectException", "No HDC for Graphics object.");
}

void FromGraphics(HostObject self, HostObject graphics) {
  if (!graphics) return RaiseHostException("NilObjectException", "Graphics object is nil");
  FillFromGraphics(self, graphics);
}

void FromPicture(HostObject self, HostObject picture) {
  if (!picture) return RaiseHostException("NilObjectException", "Picture object is nil");
  OwnedObject graphics(pluginPictureGraphicsGetter(picture));
  if (!graphics) return RaiseHostException("NilObjectException", "Graphics object is nil");
  FillFromGraphics(self, graphics.Get());
}

void FromWindow(HostObject self, HostObject window) {
  if (!window) return RaiseHostException("NilObjectException", "Window object is nil");
  void* handle = HandleOfWindow(window);
  if (!handle) return RaiseHostException("UnsupportedOperationException", "Failed to get window handle");
  FillFromWindow(self, handle);
}

// A control without a handle describes the screen, as the parameterless constructor does.
void FromControl(HostObject self, HostObject control) {
  if (!control) return RaiseHostException("NilObjectException", "Control object is nil");
  FillFromWindow(self, HandleOfControl(control));
}

void FromScreen(HostObject self) { FillFromWindow(self, nullptr); }

template <size_t... I>
std::array<PropertyMember, sizeof...(I)> CapabilityProperties(std::index_sequence<I...>) {
  return {FieldProperty(kDeviceCapabilities[I].property, "Integer", I * sizeof(HostInteger), ConsoleSafe | 2)...};
}

const auto properties = CapabilityProperties(std::make_index_sequence<kDeviceCapabilityCount>());

const MethodMember methods[] = {
    MethodEntry(FromGraphics, "Constructor(g as graphics)", REALTargetDesktop),
    MethodEntry(FromPicture, "Constructor(p as Picture)", REALTargetDesktop),
    MethodEntry(FromWindow, "Constructor(w as Window)", REALTargetDesktop),
    MethodEntry(FromControl, "Constructor(c as Control)", REALTargetDesktop),
    MethodEntry(FromScreen, "Constructor", ConsoleSafe),
    DesktopOverload(FromWindow, "Constructor(w as DesktopWindow)"),
    DesktopOverload(FromControl, "Constructor(c as DesktopControl)"),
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
