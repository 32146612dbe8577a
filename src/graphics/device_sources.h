// The constructors that both graphics classes offer: the steps from a Graphics, a Picture, a
// window or a control down to a device context, the same ladder for each class with the
// messages that are its own.
#pragma once

#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/host_objects.h"
#include "runtime/host_functions.h"

// What GetDC failing on a window's handle raises, in both classes.
inline constexpr char kNoDeviceContextMessage[] = "No HDC for Graphics object.";

// Where the classes' ladders differ.
struct DeviceSourceMessages {
  const char* nilGraphics;      // a nil Graphics, or a Picture that has none
  const char* noControlHandle;  // a control without a handle; null: it stands for the screen
};

// Target gives kMessages and what the class does with what the ladder found:
// UseGraphics(self, graphics) with a Graphics that is not nil, and UseWindow(self, handle) with a
// window's handle (null only for a control that stands for the screen).
template <typename Target>
struct DeviceSourceConstructors {
  static void FromGraphics(HostObject self, HostObject graphics) {
    if (!graphics) return RaiseHostException("NilObjectException", Target::kMessages.nilGraphics);
    Target::UseGraphics(self, graphics);
  }

  static void FromPicture(HostObject self, HostObject picture) {
    if (!picture) return RaiseHostException("NilObjectException", "Picture object is nil");
    OwnedObject graphics(pluginPictureGraphicsGetter(picture));
    if (!graphics) return RaiseHostException("NilObjectException", Target::kMessages.nilGraphics);
    Target::UseGraphics(self, graphics.Get());
  }

  static void FromWindow(HostObject self, HostObject window) {
    if (!window) return RaiseHostException("NilObjectException", "Window object is nil");
    void* handle = HandleOfWindow(window);
    if (!handle) return RaiseHostException("UnsupportedOperationException", "Failed to get window handle");
    Target::UseWindow(self, handle);
  }

  static void FromControl(HostObject self, HostObject control) {
    if (!control) return RaiseHostException("NilObjectException", "Control object is nil");
    void* handle = HandleOfControl(control);
    if (!handle && Target::kMessages.noControlHandle)
      return RaiseHostException("UnsupportedOperationException", Target::kMessages.noControlHandle);
    Target::UseWindow(self, handle);
  }
};
