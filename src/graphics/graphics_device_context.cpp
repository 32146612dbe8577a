#include "graphics/graphics_device_context.h"

#include <iterator>

#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/host_objects.h"
#include "runtime/class_table.h"
#include "runtime/host_functions.h"
#include "runtime/instance_data.h"

namespace {

GraphicsDeviceContextFields& Fields(HostObject self) {
  return *InstanceData<GraphicsDeviceContextFields>(self, GraphicsDeviceContextClass);
}

void Construct(HostObject) {}

// Also the destructor; a closed object has nothing left to give back.
void Close(HostObject self) {
  GraphicsDeviceContextFields& f = Fields(self);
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

void HoldGraphicsDC(HostObject self, HostObject graphics) {
  GraphicsDeviceContextFields& f = Fields(self);
  if (HDC dc = static_cast<HDC>(REALGraphicsDC(graphics))) {
    f.handle = dc;
    f.ReleaseGraphicsDC = true;
    f.graphics = graphics;
    f.WindowHandle = nullptr;
    REALLockObject(graphics);
  }
  if (!f.handle) RaiseHostException("UnsupportedOperationException", "Failed to initialize");
}

void HoldWindowDC(HostObject self, void* handle, const char* noHandle) {
  if (!handle) {
    RaiseHostException("UnsupportedOperationException", noHandle);
    return;
  }
  HWND window = static_cast<HWND>(handle);
  HDC dc = GetDC(window);
  if (!dc) {
    RaiseHostException("NilObjectException", "No HDC for Graphics object.");
    return;
  }
  GraphicsDeviceContextFields& f = Fields(self);
  f.WindowHandle = window;
  f.handle = dc;
  f.ReleaseWindowDC = true;
}

void FromGraphics(HostObject self, HostObject graphics) {
  if (!graphics) return RaiseHostException("NilObjectException", "graphics is nil");
  HoldGraphicsDC(self, graphics);
}

void FromPicture(HostObject self, HostObject picture) {
  if (!picture) return RaiseHostException("NilObjectException", "Picture object is nil");
  OwnedObject graphics(pluginPictureGraphicsGetter(picture));
  if (!graphics) return RaiseHostException("NilObjectException", "graphics is nil");
  HoldGraphicsDC(self, graphics.Get());
}

void FromWindow(HostObject self, HostObject window) {
  if (!window) return RaiseHostException("NilObjectException", "Window object is nil");
  HoldWindowDC(self, HandleOfWindow(window), "Failed to get window handle");
}

void FromControl(HostObject self, HostObject control) {
  if (!control) return RaiseHostException("NilObjectException", "Control object is nil");
  HoldWindowDC(self, HandleOfControl(control), "Failed to get control handle");
}

const PropertyMember properties[] = {
    ReadOnlyField("Handle", "Integer", offsetof(GraphicsDeviceContextFields, handle), REALTargetDesktop | 2),
    ReadOnlyField("Graphics", "Graphics", offsetof(GraphicsDeviceContextFields, graphics), REALTargetDesktop | 2),
};

const MethodMember methods[] = {
    MethodEntry(FromPicture, "Constructor(p as Picture)", REALTargetDesktop),
    MethodEntry(FromWindow, "Constructor(w as window)", REALTargetDesktop),
    MethodEntry(FromControl, "Constructor(c as control)", REALTargetDesktop),
    MethodEntry(FromGraphics, "Constructor(g as graphics)", REALTargetDesktop),
    MethodEntry(Close, "Close", REALTargetDesktop),
    DesktopOverload(FromWindow, "Constructor(w as DesktopWindow)"),
    DesktopOverload(FromControl, "Constructor(c as DesktopControl)"),
};

}  // namespace

ClassDescriptor GraphicsDeviceContextClass = {
    .name = kGraphicsDeviceContextClassName,
    .dataSize = sizeof(GraphicsDeviceContextFields),
    .constructor = Routine(Construct),
    .destructor = Routine(Close),
    .flags = REALTargetDesktop,
    .properties = properties,
    .methods = methods,
};
