/*
 * Brings the plug-in up when the host calls REALPluginMain. The resolver is stored first, because
 * the host function binders look names up through it; the host version and the SDK level derived
 * from it follow. PluginStartup then sets the part name and log switch, trims tables for older
 * hosts, and registers the classes and the graphics extension. Registration reads all of this
 * state, so the order matters.
 */
#include "runtime/plugin_main.h"

#include <windows.h>
// windows.h names its own RegisterClass.
#undef RegisterClass

#include <array>

#include "devmode/device_mode.h"
#include "dialogs/dialog_classes.h"
#include "graphics/graphics_device_context.h"
#include "graphics/graphics_extension.h"
#include "graphics/graphics_info.h"
#include "printers/capability_items.h"
#include "printers/page_format.h"
#include "printers/printer_capabilities.h"
#include "printers/printer_class.h"
#include "printers/printer_info.h"
#include "printers/printer_job.h"
#include "runtime/debug_log.h"
#include "runtime/definitions.h"
#include "runtime/host_functions.h"
#include "runtime/plugin_state.h"
#include "runtime/registration.h"
#include "runtime/startup_rules.h"
#include "spool/add_print_job.h"

const char* gVersionMarker = nullptr;

namespace {

const char kVersionMarker[] = "$$ Plugin version: 25.2 (2025) $$";

// ZRQDEBUG from the live process environment; false when unset or too long to be a switch value.
bool DebugSwitchFromEnvironment() {
  char value[8];
  DWORD length = GetEnvironmentVariableA("ZRQDEBUG", value, sizeof value);
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
  if (length >= sizeof value) return false;
  return IsDebugSwitchOn(value);
}

// Every class table, in the order the host registers them; each lives beside its class.
const std::array classTables = {
    &PageFormatClass,  &AddPrintJobClass,     &PrinterClass,      &PrinterInfoClass,
    &PrinterJobClass,  &DeviceModeClass,      &GraphicsInfoClass, &PageSetupDialogClass,
    &PrintDialogClass, &GraphicsDeviceContextClass,
    &CapabilitiesClass, &PaperClass,          &PaperBinClass,     &ResolutionClass,
    &MediaTypeClass};

// Method tables that end with overloads taking DesktopWindow or DesktopControl, and how many.
struct DesktopOverloads {
  // Not const, because start-up lowers the table's methodCount.
  ClassDefinition* table;
  uint32_t count;
};
const std::array desktopOverloads = {DesktopOverloads{&GraphicsDeviceContextClass, 2},
                                     DesktopOverloads{&GraphicsInfoClass, 2},
                                     DesktopOverloads{&PrinterClass, kPrinterDesktopWindowMethods}};

// The first host version that has the desktop classes.
constexpr double kDesktopClassesVersion = 2021.03;

}  // namespace

void PluginInit(const char* partName) {
  gpartname = partName;
  gVersionMarker = kVersionMarker;
  if (DebugSwitchFromEnvironment()) DebugEnabled = true;
  if (DebugEnabled && !REALinRuntime())
    DebugLog("Loading %s in Xojo %.2f and plugin SDK version %d...", gpartname, HostVersion,
             PluginSdkVersion);
  for (const char* c = partName; *c; ++c)
    if (*c == ' ') DebugLogTexts("Warning: plugin name containts space character", partName);
}

// PluginInit has to come first: registration refuses every record while gpartname is null.
void PluginStartup() {
  PluginInit(kPartName);
  // The desktop overloads stand last in their tables, so a smaller count hides them without moving
  // an entry. On host 2021.02 GraphicsDeviceContextClass loses its last two methods; on 2021.03 it
  // keeps them. The counts are changed in place, so a second run would cut off further methods.
  if (HostVersion < kDesktopClassesVersion)
    for (const DesktopOverloads& overloads : desktopOverloads) overloads.table->methodCount -= overloads.count;
  for (ClassDefinition* table : classTables) RegisterClass(table);
  RegisterClassExtension(&GraphicsExtension);
}

extern "C" void REALPluginMain(HostResolverFn resolver) {
  HostResolver = resolver;
  if (resolver) {
    // Without REALGetRBVersion, HostVersion keeps its initial 0.0 and the later version tests take
    // the oldest-host path.
    if (auto version = reinterpret_cast<double (*)()>(resolver("REALGetRBVersion")))
      HostVersion = version();
  }
  PluginSdkVersion = SdkLevelForHostVersion(HostVersion);
  // With a null resolver the SDK level is still set, but nothing is registered.
  if (!resolver) return;
  if (auto report = reinterpret_cast<void (*)(int32_t)>(resolver("RegisterPluginVersion")))
    report(PluginSdkVersion);
  PluginStartup();
}
