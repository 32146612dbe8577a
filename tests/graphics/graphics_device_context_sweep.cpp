// The failure sweep's scenarios of WindowsGraphicsDeviceContextZRQ (tests/failure_sweep.cpp runs them).
#include "support/sweep_scenarios.h"
#include "support/members.h"

// The rows made by GraphicsObject differ in the source that is kept and the constructor that takes
// it. Close is written out by hand because it needs a finished device context before the step
// under test runs.
std::vector<Scenario> GraphicsDeviceContextScenarios() {
  // docs/errors.md: no error property; a device context that cannot be had or made raises,
  // memory that runs out raises an OutOfMemoryException.
  return UnderPolicy({MemorySaid::Raised, WindowsSaid::NoCode}, {
      GraphicsObject("graphics device context of a picture", &KeepPicture, "WindowsGraphicsDeviceContextZRQ",
                     member::graphics_source::ConstructorPicture, "Handle"),
      GraphicsObject("graphics device context of a printer Graphics", &KeepPrinterGraphics,
                     "WindowsGraphicsDeviceContextZRQ", member::graphics_source::ConstructorGraphics, "Handle"),
      GraphicsObject("graphics device context of a window", &KeepWindow, "WindowsGraphicsDeviceContextZRQ",
                     member::graphics_dc::ConstructorWindow, "Handle"),
      {"graphics device context: Close",
       [](Run& r) {
         KeepPicture(r);
         // The device context lands at kept[1], behind the picture at kept[0]. The later steps
         // address it by that index, so KeepPicture must leave just one object here.
         r.kept.push_back(r.Host().New("WindowsGraphicsDeviceContextZRQ", member::graphics_source::ConstructorPicture, r.kept[0]));
       },
       [](Run& r) {
         r.Call(r.kept[1], member::graphics_dc::Close);
         return Outcome{"", !r.Raised().empty()};
       },
       [](Run& r) { return Number(r.Integer(r.kept[1], "Handle") != 0); },
       {""}},
  });
}

// Both constructors that take a control are listed here with one shared reason, while the window
// constructor has a scenario above.
std::vector<Unswept> GraphicsDeviceContextUnswept() {
  return {
      {"WindowsGraphicsDeviceContextZRQ.Constructor(c as control)", kControlSource},
      {"WindowsGraphicsDeviceContextZRQ.Constructor(c as DesktopControl)", kControlSource},
  };
}
