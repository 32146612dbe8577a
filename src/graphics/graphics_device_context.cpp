/*
 * Takes a device context from a Graphics or from a window handle and holds it across calls in the
 * object's instance data. The shared constructor ladder resolves the source and ends in
 * UseGraphics or UseWindow, which record the DC together with what is needed to return it. Close
 * reads those records to choose between ReleaseDC and REALGraphicsReleaseDC.
 */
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

// Also the destructor; a closed object has nothing left to give back.
void Close(HostObject self) {
  // A second run, such as the destructor after an explicit Close, finds both flags false and
  // graphics null, so no DC is released twice.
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

// The object keeps the DC, and the Graphics locked, until it is closed.
struct HeldContext {
  // With a message for the missing handle, FromControl raises before UseWindow, so GetDC is not
  // handed a null window, which it would take as the whole screen.
  static constexpr DeviceSourceMessages kMessages{"graphics is nil", "Failed to get control handle"};

  static void UseGraphics(HostObject self, HostObject graphics) {
    GraphicsDeviceContextFields& f = Fields(self);
    // Lock and flag are taken only once a DC has arrived, so a failure leaves Close nothing to
    // undo.
    if (HDC dc = static_cast<HDC>(REALGraphicsDC(graphics))) {
      f.handle = dc;
      f.ReleaseGraphicsDC = true;
      f.graphics = graphics;
      f.WindowHandle = nullptr;
      REALLockObject(graphics);
    }
    if (!f.handle) RaiseHostException("UnsupportedOperationException", "Failed to initialize");
  }

  static void UseWindow(HostObject self, void* handle) {
    HWND window = static_cast<HWND>(handle);
    HDC dc = GetDC(window);
    // Raised before any field is written: Close then finds no window DC to release.
    if (!dc) return RaiseHostException("NilObjectException", kNoDeviceContextMessage);
    GraphicsDeviceContextFields& f = Fields(self);
    f.WindowHandle = window;
    f.handle = dc;
    f.ReleaseWindowDC = true;
  }
};
using Sources = DeviceSourceConstructors<HeldContext>;

const PropertyMember properties[] = {
    ReadOnlyField("Handle", "Integer", offsetof(GraphicsDeviceContextFields, handle),
                  REALTargetDesktop | RuntimeOnlyFlag),
    ReadOnlyField("Graphics", "Graphics", offsetof(GraphicsDeviceContextFields, graphics),
                  REALTargetDesktop | RuntimeOnlyFlag),
};

// The desktop overloads run the same ladder functions as the plain window and control entries;
// only the declared parameter type differs.
const MethodMember methods[] = {
    MethodEntry(Sources::FromPicture, "Constructor(p as Picture)", REALTargetDesktop),
    MethodEntry(Sources::FromWindow, "Constructor(w as window)", REALTargetDesktop),
    MethodEntry(Sources::FromControl, "Constructor(c as control)", REALTargetDesktop),
    MethodEntry(Sources::FromGraphics, "Constructor(g as graphics)", REALTargetDesktop),
    MethodEntry(Close, "Close", REALTargetDesktop),
    DesktopOverload(Sources::FromWindow, "Constructor(w as DesktopWindow)"),
    DesktopOverload(Sources::FromControl, "Constructor(c as DesktopControl)"),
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
