// WindowsPrinterCapabilitiesZRQ: what a printer's driver can do for one device mode (papers,
// bins, resolutions, media types, duplex, colour, copies), asked through DeviceCapabilitiesW
// with the printer's own port.
#pragma once

#include <windows.h>

#include "bridge/call_boundary.h"
#include "runtime/class_descriptor.h"
#include "runtime/host_types.h"

struct CapabilitiesData {
  HostString PrinterName;  // the object holds a reference
  HostString Port;         // the object holds a reference; nil when the printer has none
  HostObject DevMode;      // the object's own copy of the device mode it was made for, or nil
  HostInteger Lasterror;
  HostInteger MaxCopies, LandscapeAngle, MinWidth, MinHeight, MaxWidth, MaxHeight, FieldsSupported,
      DriverVersion;
  // The host reads each field at an offset that is a multiple of 4.
  alignas(4) HostBoolean CanDuplex;
  alignas(4) HostBoolean CanColor;
  alignas(4) HostBoolean CanCollate;
  alignas(4) HostBoolean CanStaple;
};
static_assert(sizeof(CapabilitiesData) == 12 * kWord + 16);

inline constexpr char kCapabilitiesClassName[] = "WindowsPrinterCapabilitiesZRQ";
extern ClassDescriptor CapabilitiesClass;

// Lasterror is 0 or the first error of what a call asked Windows; a call that asks nothing (a
// printer without a port) keeps the one before, the error the object was made with: no call
// starts at -1. Memory that runs out raises.
struct CapabilitiesEndings
    : StatusEndings<CapabilitiesData, &CapabilitiesData::Lasterror, nullptr, MemoryReport::Raised> {
  static void Begin(CapabilitiesData&) {}
};
struct CapabilitiesCalls : CallsOf<CapabilitiesData, CapabilitiesClass, CapabilitiesEndings> {};
CapabilitiesCalls CallPolicy(CapabilitiesData*);

// WindowsPrinterZRQ.Capabilities: a new object for the open printer, its port read through the
// printer's handle; nil only when the host makes no object.
struct PrinterData;
Outcome<HostObject> PrinterCapabilities(PrinterData& printer, HostObject devMode);
