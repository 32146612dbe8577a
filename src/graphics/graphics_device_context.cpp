#include "graphics/graphics_device_context.h"

#include <iterator>

#include "bridge/exceptions.h"
#include "graphics/device_sources.h"
#include "runtime/class_table.h"
#include "runtime/host_functions.h"
#include "runtime/instance_data.h"

namespace {

GraphicsDeviceContextFields& Fields(HostObject self) {
  return *InstanceData<GraphicsDeviceContextFields>(self, GraphicsDeviceContextClass);
}

void Construct(HostObject) {}

// A closed object has nothing left to give back.
void Release(GraphicsDeviceContextFields& f) {
  if (f.ReleaseWindowDC) {
    ReleaseDC(f.WindowHandle, f.handle);
    f.ReleaseWindowDC = false;
    f.WindowHandle = nullptr;
  }
  if (f.graphics) {
    // The host takes its DC back while the Graphics is still alive.
    if (f.ReleaseGraphicsDC) {
      REALGraphicsReleaseDC(f.graphics);
      f.ReleaseGraphicsDC = false;
    }
    REALUnlockObject(f.graphics);
  }
  f.graphics = nullptr;
  f.handle = nullptr;
}

Outcome<Nothing> Close(GraphicsDeviceContextFields& f) {
  Release(f);
  return Success();
}

void Destruct(HostObject self) { Release(Fields(self)); }

// The object keeps the DC, and the Graphics locked, until it is closed.
struct HeldContext {
  using Data = GraphicsDeviceContextFields;
  // With a message for the missing handle, FromControl raises before UseWindow, so GetDC is not
  // handed a null window, which it would take as the whole screen.
  static constexpr DeviceSourceMessages kMessages{"graphics is nil", "Failed to get control handle"};

  static Outcome<Nothing> UseGraphics(GraphicsDeviceContextFields& f, HostObject graphics) {
    HDC dc = static_cast<HDC>(REALGraphicsDC(graphics));
    if (!dc) return Refused("UnsupportedOperationException", "Failed to initialize");
    f.handle = dc;
    f.ReleaseGraphicsDC = true;
    f.graphics = graphics;
    f.WindowHandle = nullptr;
    REALLockObject(graphics);
    return Success();
  }

  static Outcome<Nothing> UseWindow(GraphicsDeviceContextFields& f, void* handle) {
    HWND window = static_cast<HWND>(handle);
    HDC dc = GetDC(window);
    if (!dc) return Refused("NilObjectException", kNoDeviceContextMessage);
    f.WindowHandle = window;
    f.handle = dc;
    f.ReleaseWindowDC = true;
    return Success();
  }
};
using Sources = DeviceSourceConstructors<HeldContext>;

constexpr uint32_t kPropertyFlags = REALTargetDesktop | RuntimeOnlyFlag;

const PropertyMember properties[] = {
    ReadOnlyField<&GraphicsDeviceContextFields::handle>("Handle", "Integer", kPropertyFlags),
    ReadOnlyField<&GraphicsDeviceContextFields::graphics>("Graphics", "Graphics", kPropertyFlags),
};

const MethodMember methods[] = {
    Method<&Sources::FromPicture>("Constructor(p as Picture)", REALTargetDesktop),
    Method<&Sources::FromWindow>("Constructor(w as window)", REALTargetDesktop),
    Method<&Sources::FromControl>("Constructor(c as control)", REALTargetDesktop),
    Method<&Sources::FromGraphics>("Constructor(g as graphics)", REALTargetDesktop),
    Method<&Close>("Close", REALTargetDesktop),
    DesktopMethod<&Sources::FromWindow>("Constructor(w as DesktopWindow)"),
    DesktopMethod<&Sources::FromControl>("Constructor(c as DesktopControl)"),
};

}  // namespace

ClassDescriptor GraphicsDeviceContextClass = {
    .name = kGraphicsDeviceContextClassName,
    .dataSize = sizeof(GraphicsDeviceContextFields),
    .constructor = Routine(Construct),
    .destructor = Routine(Destruct),
    .flags = REALTargetDesktop,
    .properties = properties,
    .methods = methods,
};
