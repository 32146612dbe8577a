// The class table of WindowsPrinterZRQ.
#include <cstddef>
#include <iterator>

#include "runtime/class_table.h"
#include "printers/driver_dialogs.h"
#include "printers/printer.h"
#include "printers/printer_capabilities.h"
#include "printers/printer_class.h"
#include "printers/printer_forms.h"
#include "printers/job_wait.h"
#include "printers/job_control.h"
#include "printers/printer_settings.h"
#include "printers/printer_state.h"
#include "runtime/instance_data.h"

namespace {

const PropertyMember properties[] = {
    FieldProperty<&PrinterData::PrinterName>("PrinterName", "String"),
    FieldProperty<&PrinterData::LasterrorMessage>("LasterrorMessage", "String"),
    FieldProperty<&PrinterData::Lasterror>("Lasterror", "Integer"),
    FieldProperty<&PrinterData::Handle>("Handle", "Integer"),
};

const MethodMember methods[] = {
    MethodEntry(&PrinterConstructor, "Constructor(PrinterName as string, admin as boolean = false)"),
    Method<&PrinterPause>("PausePrinter as boolean"),
    Method<&PrinterResume>("ResumePrinter as boolean"),
    Method<&PrinterPurge>("PurgePrinter as boolean"),
    Method<&PrinterDelete>("DeletePrinter as boolean"),
    MethodEntry(&PrinterTechnology, "GetPrinterTechnology as string"),
    MethodEntry(&PrinterPassesPostScript, "CanPrinterPassThroughPostScript as boolean"),
    MethodEntry(&PrinterGetSettings, "GetPrinterSettings(Mode as integer=2) as WindowsDeviceModeZRQ"),
    MethodEntry(&PrinterSetSettings,
                "SetPrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean"),
    MethodEntry(&PrinterChangeSettings,
                "ChangePrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean"),
    MethodEntry(&PrinterDocumentProperties,
                "DocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
                "WindowsDeviceModeZRQ, Prompt as boolean = false, parent as window = nil) as integer",
                REALTargetDesktop),
    MethodEntry(&PrinterAdvancedDocumentProperties,
                "AdvancedDocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
                "WindowsDeviceModeZRQ, parent as window = nil) as integer",
                REALTargetDesktop),
    MethodEntry(&PrinterPropertiesDialog, "PrinterProperties(parent as window = nil) as boolean",
                REALTargetDesktop),
    MethodEntry(&PrinterConfigurePort,
                "ConfigurePort(name as string = \"\", parent as window = nil, PortName as string = \"\") as "
                "boolean",
                REALTargetDesktop),
    MethodEntry(&PrinterConnectDialog, "ConnectToPrinterDialog(parent as window = nil) as boolean",
                REALTargetDesktop),
    MethodEntry(&PrinterAllJobs, "AllJobs as WindowsPrinterJobZRQ()"),
    MethodEntry(&PrinterGetJob, "GetJob(JobID as Integer) as WindowsPrinterJobZRQ"),
    MethodEntry(&PrinterSetJob, "SetJob(JobID as Integer, job as WindowsPrinterJobZRQ) as boolean"),
    MethodEntry(&PrinterPauseJob, "PauseJob(JobID as integer) as boolean"),
    MethodEntry(&PrinterResumeJob, "ResumeJob(JobID as integer) as boolean"),
    MethodEntry(&PrinterDeleteJob, "DeleteJob(JobID as integer) as boolean"),
    MethodEntry(&PrinterGetForms, "GetPrinterFormats as WindowsPageFormatZRQ()"),
    MethodEntry(&PrinterGetForm, "GetForm(name as string) as WindowsPageFormatZRQ"),
    MethodEntry(&PrinterAddForm, "AddForm(form as WindowsPageFormatZRQ) as boolean"),
    MethodEntry(&PrinterSetForm, "SetForm(name as string, form as WindowsPageFormatZRQ) as boolean"),
    MethodEntry(&PrinterDeleteForm, "DeleteForm(name as string) as boolean"),
    MethodEntry(&PrinterCapabilities,
                "Capabilities(DevMode as WindowsDeviceModeZRQ = Nil) as WindowsPrinterCapabilitiesZRQ", ConsoleSafe),
    MethodEntry(&PrinterStatusText, "StatusText as String", ConsoleSafe),
    MethodEntry(&PrinterIsOffline, "IsOffline as Boolean", ConsoleSafe),
    MethodEntry(&PrinterIsPaused, "IsPaused as Boolean", ConsoleSafe),
    MethodEntry(&PrinterNeedsAttention, "NeedsAttention as Boolean", ConsoleSafe),
    MethodEntry(&PrinterDatatypesText, "Datatypes as String", ConsoleSafe),
    MethodEntry(&PrinterWaitForJob, "WaitForJob(JobID as Integer, TimeoutMs as Integer) as Integer",
                ConsoleSafe),
    MethodEntry(&PrinterControlJob, "ControlJob(JobID as Integer, Command as Integer) as Boolean",
                ConsoleSafe),
    DesktopOverload(&PrinterConfigurePort,
                    "ConfigurePort(name as string, parent as DesktopWindow, PortName as string) as boolean"),
    DesktopOverload(&PrinterAdvancedDocumentProperties,
                    "AdvancedDocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
                    "WindowsDeviceModeZRQ, parent as DesktopWindow) as integer"),
    DesktopOverload(&PrinterDocumentProperties,
                    "DocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
                    "WindowsDeviceModeZRQ, Prompt as boolean, parent as DesktopWindow) as integer"),
    DesktopOverload(&PrinterConnectDialog, "ConnectToPrinterDialog(parent as DesktopWindow) as boolean"),
    DesktopOverload(&PrinterPropertiesDialog, "PrinterProperties(parent as DesktopWindow) as boolean"),
};

const MethodMember sharedMethods[] = {
    MethodEntry(&PrinterOpen,
           "OpenPrinter(PrinterName as string, admin as boolean = false) as WindowsPrinterZRQ"),
    MethodEntry(&PrinterGetDefault, "GetDefaultPrinter as string"),
    MethodEntry(&PrinterSetDefault, "SetDefaultPrinter(PrinterName as string) as integer"),
    MethodEntry(&PrinterDeleteConnection, "DeletePrinterConnection(name as string) as boolean"),
};

// The SetJob commands of Windows, for ControlJob (spooler_constants.h has the two MinGW lacks).
const ConstantMember constants[] = {
    ConstantEntry("kJobControlPause = 1"),          ConstantEntry("kJobControlResume = 2"),
    ConstantEntry("kJobControlCancel = 3"),         ConstantEntry("kJobControlRestart = 4"),
    ConstantEntry("kJobControlDelete = 5"),         ConstantEntry("kJobControlSentToPrinter = 6"),
    ConstantEntry("kJobControlLastPageEjected = 7"), ConstantEntry("kJobControlRetain = 8"),
    ConstantEntry("kJobControlRelease = 9"),
};

}  // namespace

ClassDescriptor PrinterClass = {
    .name = kPrinterClassName,
    .dataSize = sizeof(PrinterData),
    .destructor = Routine(&PrinterDestructor),
    .flags = ConsoleSafe,
    .properties = properties,
    .methods = methods,
    .constants = constants,
    .sharedMethods = sharedMethods,
};

PrinterData& Printer(HostObject self) { return *InstanceData<PrinterData>(self, PrinterClass); }
