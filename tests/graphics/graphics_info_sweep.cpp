// The failure sweep's scenarios of WindowsGraphicsInfoZRQ (tests/failure_sweep.cpp runs them).
#include "support/sweep_scenarios.h"
#include "support/members.h"

std::vector<Scenario> GraphicsInfoScenarios() {
  // docs/errors.md: no error property; a device context that cannot be had or made raises,
  // memory that runs out raises an OutOfMemoryException.
  return UnderPolicy({MemorySaid::Raised, WindowsSaid::NoCode}, {
      GraphicsObject("graphics info of a picture", &KeepPicture, "WindowsGraphicsInfoZRQ", member::graphics_source::ConstructorPicture,
                     "BitsPerPixel"),
      GraphicsObject("graphics info of a printer Graphics", &KeepPrinterGraphics, "WindowsGraphicsInfoZRQ",
                     member::graphics_source::ConstructorGraphics, "PhysicalWidth"),
      {"graphics info of the screen",
       [](Run&) {},
       [](Run& r) {
         std::string value = r.Keep(r.New("WindowsGraphicsInfoZRQ", "Constructor"));
         return Outcome{value, !r.Raised().empty()};
       },
       [](Run& r) { return r.made.empty() ? "none" : Number(r.Integer(r.made[0], "LogPixelsX")); },
       {"nil", "0"}},
      GraphicsObject("graphics info of a window", &KeepWindow, "WindowsGraphicsInfoZRQ", member::graphics_info::ConstructorWindow,
                     "LogPixelsX"),
  });
}

std::vector<Unswept> GraphicsInfoUnswept() {
  return {
      {"WindowsGraphicsInfoZRQ.Constructor(c as Control)", kControlSource},
      {"WindowsGraphicsInfoZRQ.Constructor(c as DesktopControl)", kControlSource},
  };
}
