// Fixture for WindowsPageFormatZRQ objects: their Integer properties and imageable area.
#pragma once

#include <cstdint>
#include <vector>

#include "printer_fixture.h"

class PageFormatTest : public PrinterTest {
 protected:
  int32_t Get(HostObject form, const char* name) { return Host().Get<HostInteger>(form, name); }
  void Set(HostObject form, const char* name, int32_t value) { Host().Set<HostInteger>(form, name, value); }
  // Left, Top, Width, Height, Right, Bottom.
  std::vector<int32_t> Area(HostObject form) {
    std::vector<int32_t> area;
    for (const char* name : {"ImageableAreaLeft", "ImageableAreaTop", "ImageableAreaWidth", "ImageableAreaHeight",
                             "ImageableAreaRight", "ImageableAreaBottom"})
      area.push_back(Get(form, name));
    return area;
  }
};
