#include "plugin/plugin_main.h"

#include <array>

#include "devmode/device_mode.h"
#include "dialogs/dialog_classes.h"
#include "graphics/graphics_device_context.h"
#include "graphics/graphics_extension.h"
#include "graphics/graphics_info.h"
#include "plugin/class_records.h"
#include "printers/capability_items.h"
#include "printers/page_format.h"
#include "printers/printer_capabilities.h"
#include "printers/printer_class.h"
#include "printers/printer_info.h"
#include "printers/printer_job.h"
#include "printers/printer_watcher.h"
#include "runtime/plugin_init.h"
#include "runtime/plugin_state.h"
#include "runtime/startup_rules.h"
#include "spool/add_print_job.h"

namespace {

// Every class, in the order the host registers them; each descriptor lives beside its class.
const std::array classes = {
    &PageFormatClass,  &AddPrintJobClass,     &PrinterClass,      &PrinterInfoClass,
    &PrinterJobClass,  &DeviceModeClass,      &GraphicsInfoClass, &PageSetupDialogClass,
    &PrintDialogClass, &GraphicsDeviceContextClass,
    &CapabilitiesClass, &PaperClass,          &PaperBinClass,     &ResolutionClass,
    &MediaTypeClass, &PrinterWatcherClass};

}  // namespace

void PluginStartup() {
  PluginInit(kPartName);
  for (ClassDescriptor* c : classes) RegisterDescribedClass(*c);
  // By now GraphicsInfoClass, the return type of one of the extension's methods, has been
  // registered.
  RegisterDescribedExtension(GraphicsExtension);
}

extern "C" void REALPluginMain(HostResolverFn resolver) {
  HostResolver = resolver;
  if (resolver) {
    if (auto version = reinterpret_cast<double (*)()>(resolver("REALGetRBVersion")))
      HostVersion = version();
  }
  // Set even without a resolver, from whatever HostVersion holds; nothing is registered in that
  // case.
  PluginSdkVersion = SdkLevelForHostVersion(HostVersion);
  if (!resolver) return;
  if (auto report = reinterpret_cast<void (*)(int32_t)>(resolver("RegisterPluginVersion")))
    report(PluginSdkVersion);
  PluginStartup();
}
