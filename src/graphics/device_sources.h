// The constructors that both graphics classes offer: the steps from a Graphics, a Picture, a
// window or a control down to a device context, the same ladder for each class with the
// messages that are its own.
#pragma once

#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/outcome.h"
#include "bridge/host_objects.h"
#include "runtime/host_functions.h"

// What GetDC failing on a window's handle raises, in both classes.
inline constexpr char kNoDeviceContextMessage[] = "No HDC for Graphics object.";

// Where the classes' ladders differ.
struct DeviceSourceMessages {
  const char* nilGraphics;      // a nil Graphics, or a Picture that has none
  const char* noControlHandle;  // a control without a handle; null: it stands for the screen
};

// A constructor that cannot get its device context raises, and the object stays empty.
inline Outcome<Nothing> Refused(const char* className, const char* message) {
  RaiseHostException(className, message);
  return kRaised;
}

// Target gives its instance data (Data), kMessages and what the class does with what the ladder
// found: UseGraphics(data, graphics) with a Graphics that is not nil, and UseWindow(data, handle)
// with a window's handle (null only for a control that stands for the screen). Each step that
// fails raises its exception; the constructor then gives kRaised.
template <typename Target>
struct DeviceSourceConstructors {
  using Data = typename Target::Data;

  static Outcome<Nothing> FromGraphics(Data& data, HostObject graphics) {
    if (!graphics) return Refused("NilObjectException", Target::kMessages.nilGraphics);
    return Target::UseGraphics(data, graphics);
  }

  static Outcome<Nothing> FromPicture(Data& data, HostObject picture) {
    if (!picture) return Refused("NilObjectException", "Picture object is nil");
    OwnedObject graphics(pluginPictureGraphicsGetter(picture));
    if (!graphics) return Refused("NilObjectException", Target::kMessages.nilGraphics);
    return Target::UseGraphics(data, graphics.Get());
  }

  static Outcome<Nothing> FromWindow(Data& data, HostObject window) {
    if (!window) return Refused("NilObjectException", "Window object is nil");
    void* handle = HandleOfWindow(window);
    if (!handle) return Refused("UnsupportedOperationException", "Failed to get window handle");
    return Target::UseWindow(data, handle);
  }

  static Outcome<Nothing> FromControl(Data& data, HostObject control) {
    if (!control) return Refused("NilObjectException", "Control object is nil");
    void* handle = HandleOfControl(control);
    if (!handle && Target::kMessages.noControlHandle)
      return Refused("UnsupportedOperationException", Target::kMessages.noControlHandle);
    return Target::UseWindow(data, handle);
  }
};
