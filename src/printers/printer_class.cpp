// The class table of WindowsPrinterZRQ.
#include <cstddef>
#include <iterator>

#include "printers/driver_dialogs.h"
#include "printers/printer.h"
#include "printers/printer_class.h"
#include "printers/printer_settings.h"
#include "runtime/definitions.h"

namespace {

template <typename F>
void* Routine(F* function) {
  return reinterpret_cast<void*>(function);
}

PropertyDefinition Field(const char* name, const char* type, size_t offset) {
  return {nullptr, name, type, 0, StandardAccessor(), StandardAccessor(),
          static_cast<int32_t>(offset), nullptr, 0, nullptr, 0, nullptr};
}

MethodDefinition Method(void* function, const char* declaration, uint32_t flags = 0) {
  return {function, nullptr, declaration, flags, 0, nullptr};
}

PropertyDefinition properties[] = {
    Field("PrinterName", "String", offsetof(PrinterData, PrinterName)),
    Field("LasterrorMessage", "String", offsetof(PrinterData, LasterrorMessage)),
    Field("Lasterror", "Integer", offsetof(PrinterData, Lasterror)),
    Field("Handle", "Integer", offsetof(PrinterData, Handle)),
};

MethodDefinition methods[] = {
    Method(Routine(&PrinterConstructor), "Constructor(PrinterName as string, admin as boolean = false)"),
    Method(Routine(&PrinterPause), "PausePrinter as boolean"),
    Method(Routine(&PrinterResume), "ResumePrinter as boolean"),
    Method(Routine(&PrinterPurge), "PurgePrinter as boolean"),
    Method(Routine(&PrinterDelete), "DeletePrinter as boolean"),
    Method(Routine(&PrinterTechnology), "GetPrinterTechnology as string"),
    Method(Routine(&PrinterPassesPostScript), "CanPrinterPassThroughPostScript as boolean"),
    Method(Routine(&PrinterGetSettings), "GetPrinterSettings(Mode as integer=2) as WindowsDeviceModeZRQ"),
    Method(Routine(&PrinterSetSettings),
           "SetPrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean"),
    Method(Routine(&PrinterChangeSettings),
           "ChangePrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean"),
    Method(Routine(&PrinterDocumentProperties),
           "DocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
           "WindowsDeviceModeZRQ, Prompt as boolean = false, parent as window = nil) as integer",
           REALTargetDesktop),
    Method(Routine(&PrinterAdvancedDocumentProperties),
           "AdvancedDocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
           "WindowsDeviceModeZRQ, parent as window = nil) as integer",
           REALTargetDesktop),
    Method(Routine(&PrinterPropertiesDialog), "PrinterProperties(parent as window = nil) as boolean",
           REALTargetDesktop),
    Method(Routine(&PrinterConfigurePort),
           "ConfigurePort(name as string = \"\", parent as window = nil, PortName as string = \"\") as "
           "boolean",
           REALTargetDesktop),
    Method(Routine(&PrinterConnectDialog), "ConnectToPrinterDialog(parent as window = nil) as boolean",
           REALTargetDesktop),
    // The DesktopWindow overloads stay last, in this order: start-up drops them on hosts
    // that have no DesktopWindow. Further methods go before them.
    Method(Routine(&PrinterConfigurePort),
           "ConfigurePort(name as string, parent as DesktopWindow, PortName as string) as boolean",
           REALTargetDesktop),
    Method(Routine(&PrinterAdvancedDocumentProperties),
           "AdvancedDocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
           "WindowsDeviceModeZRQ, parent as DesktopWindow) as integer",
           REALTargetDesktop),
    Method(Routine(&PrinterDocumentProperties),
           "DocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
           "WindowsDeviceModeZRQ, Prompt as boolean, parent as DesktopWindow) as integer",
           REALTargetDesktop),
    Method(Routine(&PrinterConnectDialog), "ConnectToPrinterDialog(parent as DesktopWindow) as boolean",
           REALTargetDesktop),
    Method(Routine(&PrinterPropertiesDialog), "PrinterProperties(parent as DesktopWindow) as boolean",
           REALTargetDesktop),
};

MethodDefinition sharedMethods[] = {
    Method(Routine(&PrinterOpen),
           "OpenPrinter(PrinterName as string, admin as boolean = false) as WindowsPrinterZRQ"),
    Method(Routine(&PrinterGetDefault), "GetDefaultPrinter as string"),
    Method(Routine(&PrinterSetDefault), "SetDefaultPrinter(PrinterName as string) as integer"),
    Method(Routine(&PrinterDeleteConnection), "DeletePrinterConnection(name as string) as boolean"),
};

}  // namespace

ClassDefinition PrinterClass = {
    .version = kCurrentREALControlVersion,
    .name = kPrinterClassName,
    .dataSize = sizeof(PrinterData),
    .destructor = Routine(&PrinterDestructor),
    .properties = properties,
    .propertyCount = std::size(properties),
    .methods = methods,
    .methodCount = std::size(methods),
    .flags = ConsoleSafe,
    .sharedMethods = sharedMethods,
    .sharedMethodCount = std::size(sharedMethods),
};

PrinterData& Printer(HostObject self) { return *InstanceData<PrinterData>(self, PrinterClass); }
