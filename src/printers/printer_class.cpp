// The class table of WindowsPrinterZRQ.
#include <cstddef>
#include <iterator>

#include "runtime/class_table.h"
#include "printers/printer.h"
#include "printers/printer_class.h"
#include "printers/printer_forms.h"
#include "printers/printer_jobs.h"
#include "runtime/instance_data.h"

namespace {

PropertyDefinition properties[] = {
    FieldProperty("PrinterName", "String", offsetof(PrinterData, PrinterName), 0),
    FieldProperty("LasterrorMessage", "String", offsetof(PrinterData, LasterrorMessage), 0),
    FieldProperty("Lasterror", "Integer", offsetof(PrinterData, Lasterror), 0),
    FieldProperty("Handle", "Integer", offsetof(PrinterData, Handle), 0),
};

MethodDefinition methods[] = {
    MethodEntry(Routine(&PrinterConstructor), "Constructor(PrinterName as string, admin as boolean = false)"),
    MethodEntry(Routine(&PrinterPause), "PausePrinter as boolean"),
    MethodEntry(Routine(&PrinterResume), "ResumePrinter as boolean"),
    MethodEntry(Routine(&PrinterPurge), "PurgePrinter as boolean"),
    MethodEntry(Routine(&PrinterDelete), "DeletePrinter as boolean"),
    MethodEntry(Routine(&PrinterTechnology), "GetPrinterTechnology as string"),
    MethodEntry(Routine(&PrinterPassesPostScript), "CanPrinterPassThroughPostScript as boolean"),
    MethodEntry(Routine(&PrinterAllJobs), "AllJobs as WindowsPrinterJobZRQ()"),
    MethodEntry(Routine(&PrinterGetJob), "GetJob(JobID as Integer) as WindowsPrinterJobZRQ"),
    MethodEntry(Routine(&PrinterSetJob), "SetJob(JobID as Integer, job as WindowsPrinterJobZRQ) as boolean"),
    MethodEntry(Routine(&PrinterPauseJob), "PauseJob(JobID as integer) as boolean"),
    MethodEntry(Routine(&PrinterResumeJob), "ResumeJob(JobID as integer) as boolean"),
    MethodEntry(Routine(&PrinterDeleteJob), "DeleteJob(JobID as integer) as boolean"),
    MethodEntry(Routine(&PrinterGetForms), "GetPrinterFormats as WindowsPageFormatZRQ()"),
    MethodEntry(Routine(&PrinterGetForm), "GetForm(name as string) as WindowsPageFormatZRQ"),
    MethodEntry(Routine(&PrinterAddForm), "AddForm(form as WindowsPageFormatZRQ) as boolean"),
    MethodEntry(Routine(&PrinterSetForm), "SetForm(name as string, form as WindowsPageFormatZRQ) as boolean"),
    MethodEntry(Routine(&PrinterDeleteForm), "DeleteForm(name as string) as boolean"),
};

MethodDefinition sharedMethods[] = {
    MethodEntry(Routine(&PrinterOpen),
           "OpenPrinter(PrinterName as string, admin as boolean = false) as WindowsPrinterZRQ"),
    MethodEntry(Routine(&PrinterGetDefault), "GetDefaultPrinter as string"),
    MethodEntry(Routine(&PrinterSetDefault), "SetDefaultPrinter(PrinterName as string) as integer"),
    MethodEntry(Routine(&PrinterDeleteConnection), "DeletePrinterConnection(name as string) as boolean"),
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
