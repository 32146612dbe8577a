// The class table of WindowsPrinterZRQ.
#include <cstddef>
#include <iterator>

#include "printers/class_table.h"
#include "printers/printer.h"
#include "printers/printer_class.h"
#include "runtime/instance_data.h"

namespace {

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
