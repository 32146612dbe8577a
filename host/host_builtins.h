// The host's own classes as the plug-in meets them: exceptions, Variant, MemoryBlock, Date,
// FolderItem, and Window, DesktopWindow, Control and DesktopControl backed by real windows.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host_classes.h"
#include "host_config.h"
#include "host_interface.h"

// One call of a Date constructor: the six fields and, for the longer one, the GMT offset.
struct DateConstruction {
  std::vector<HostInteger> fields;
  std::optional<double> gmtOffset;
};

class HostValues;

class HostBuiltins {
 public:
  // Makes its objects in values.
  HostBuiltins(HostValues& values, ProblemSink report) : values_(values), report_(std::move(report)) {}
  ~HostBuiltins();
  HostBuiltins(const HostBuiltins&) = delete;
  HostBuiltins& operator=(const HostBuiltins&) = delete;

  void Install(HostClasses& classes, DateConstructors dates);
  void AddFunctions(HostFunctionTable& table);

  // Values as a host program makes them; each holds one reference, the caller's.
  HostObject NewVariant(std::string_view utf8);
  HostObject NewFolderItem(std::string_view nativePathUtf8);
  // Window and DesktopWindow get a real top-level window, Control and DesktopControl a real
  // child window; the "Handle" property is its handle. The windows live as long as the host.
  HostObject NewWindowObject(const char* className);

  const std::vector<DateConstruction>& DateConstructions() const { return dates_; }

 private:
  static void DateWithOffset(HostObject self, HostInteger year, HostInteger month, HostInteger day,
                             HostInteger hour, HostInteger minute, HostInteger second, double gmtOffset);
  static void DateSixFields(HostObject self, HostInteger year, HostInteger month, HostInteger day,
                            HostInteger hour, HostInteger minute, HostInteger second);
  static void SetDate(HostObject self, const DateConstruction& construction);
  HWND NewWindow(HWND parent);
  void SetString(HostObject o, const char* name, std::string_view utf8);

  HostValues& values_;
  ProblemSink report_;
  std::vector<HWND> windows_;
  std::vector<DateConstruction> dates_;
};
