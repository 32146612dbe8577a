// The class table of WindowsPrinterZRQ.
#include <cstddef>
#include <iterator>

#include "bridge/call_boundary.h"
#include "printers/driver_dialogs.h"
#include "printers/printer.h"
#include "printers/printer_capabilities.h"
#include "printers/printer_class.h"
#include "printers/printer_forms.h"
#include "printers/job_wait.h"
#include "printers/job_control.h"
#include "printers/printer_settings.h"
#include "printers/printer_state.h"

namespace {

// These four entries expose the instance state that the methods share. Most methods reach the
// spooler through Handle, but PrinterTechnology and PrinterPassesPostScript open a device context
// from the text that PrinterName holds at that moment, so the two fields have to describe the same
// printer. Lasterror and LasterrorMessage are the members named in the StatusEndings policy of
// PrinterCalls. PrinterDestructor passes the value in Handle to ClosePrinter and releases both
// strings, so a string stored here must come with a reference of its own, as KeepName does by
// locking the new name before it releases the old one.
const PropertyMember properties[] = {
    FieldProperty<&PrinterData::PrinterName>("PrinterName", "String"),
    FieldProperty<&PrinterData::LasterrorMessage>("LasterrorMessage", "String"),
    FieldProperty<&PrinterData::Lasterror>("Lasterror", "Integer"),
    FieldProperty<&PrinterData::Handle>("Handle", "Integer"),
};

// Each entry pairs a C++ function with the declaration the host sees, and the two must change
// together: after PrinterData&, the parameters follow the declared order, so "PrinterName as
// string, admin as boolean" arrives as HostString, HostBoolean. Five dialog functions are listed
// twice, once with a window parent and once with a DesktopWindow parent, and both entries run the
// same code. The DesktopWindow forms declare no defaults, so a call that leaves out the parent,
// such as PrinterProperties(), fits just the window form.
const MethodMember methods[] = {
    Method<&PrinterConstructor>("Constructor(PrinterName as string, admin as boolean = false)"),
    Method<&PrinterPause>("PausePrinter as boolean"),
    Method<&PrinterResume>("ResumePrinter as boolean"),
    Method<&PrinterPurge>("PurgePrinter as boolean"),
    Method<&PrinterDelete>("DeletePrinter as boolean"),
    Method<&PrinterTechnology>("GetPrinterTechnology as string"),
    Method<&PrinterPassesPostScript>("CanPrinterPassThroughPostScript as boolean"),
    Method<&PrinterGetSettings>("GetPrinterSettings(Mode as integer=2) as WindowsDeviceModeZRQ"),
    Method<&PrinterSetSettings>("SetPrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean"),
    Method<&PrinterChangeSettings>(
        "ChangePrinterSettings(value as WindowsDeviceModeZRQ, Mode as integer=2) as boolean"),
    Method<&PrinterDocumentProperties>(
        "DocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
        "WindowsDeviceModeZRQ, Prompt as boolean = false, parent as window = nil) as integer",
        REALTargetDesktop),
    Method<&PrinterAdvancedDocumentProperties>(
        "AdvancedDocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
        "WindowsDeviceModeZRQ, parent as window = nil) as integer",
        REALTargetDesktop),
    Method<&PrinterPropertiesDialog>("PrinterProperties(parent as window = nil) as boolean", REALTargetDesktop),
    Method<&PrinterConfigurePort>(
        "ConfigurePort(name as string = \"\", parent as window = nil, PortName as string = \"\") as boolean",
        REALTargetDesktop),
    Method<&PrinterConnectDialog>("ConnectToPrinterDialog(parent as window = nil) as boolean", REALTargetDesktop),
    Method<&PrinterAllJobs>("AllJobs as WindowsPrinterJobZRQ()"),
    Method<&PrinterGetJob>("GetJob(JobID as Integer) as WindowsPrinterJobZRQ"),
    Method<&PrinterSetJob>("SetJob(JobID as Integer, job as WindowsPrinterJobZRQ) as boolean"),
    Method<&PrinterPauseJob>("PauseJob(JobID as integer) as boolean"),
    Method<&PrinterResumeJob>("ResumeJob(JobID as integer) as boolean"),
    Method<&PrinterDeleteJob>("DeleteJob(JobID as integer) as boolean"),
    Method<&PrinterGetForms>("GetPrinterFormats as WindowsPageFormatZRQ()"),
    Method<&PrinterGetForm>("GetForm(name as string) as WindowsPageFormatZRQ"),
    Method<&PrinterAddForm>("AddForm(form as WindowsPageFormatZRQ) as boolean"),
    Method<&PrinterSetForm>("SetForm(name as string, form as WindowsPageFormatZRQ) as boolean"),
    Method<&PrinterDeleteForm>("DeleteForm(name as string) as boolean"),
    Method<&PrinterCapabilities>(
        "Capabilities(DevMode as WindowsDeviceModeZRQ = Nil) as WindowsPrinterCapabilitiesZRQ", ConsoleSafe),
    Method<&PrinterStatusText>("StatusText as String", ConsoleSafe),
    Method<&PrinterIsOffline>("IsOffline as Boolean", ConsoleSafe),
    Method<&PrinterIsPaused>("IsPaused as Boolean", ConsoleSafe),
    Method<&PrinterNeedsAttention>("NeedsAttention as Boolean", ConsoleSafe),
    Method<&PrinterDatatypesText>("Datatypes as String", ConsoleSafe),
    Method<&PrinterWaitForJob>("WaitForJob(JobID as Integer, TimeoutMs as Integer) as Integer", ConsoleSafe),
    Method<&PrinterControlJob>("ControlJob(JobID as Integer, Command as Integer) as Boolean", ConsoleSafe),
    DesktopMethod<&PrinterConfigurePort>(
        "ConfigurePort(name as string, parent as DesktopWindow, PortName as string) as boolean"),
    DesktopMethod<&PrinterAdvancedDocumentProperties>(
        "AdvancedDocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
        "WindowsDeviceModeZRQ, parent as DesktopWindow) as integer"),
    DesktopMethod<&PrinterDocumentProperties>(
        "DocumentProperties(InputDevMode as WindowsDeviceModeZRQ, byref OutputDevMode as "
        "WindowsDeviceModeZRQ, Prompt as boolean, parent as DesktopWindow) as integer"),
    DesktopMethod<&PrinterConnectDialog>("ConnectToPrinterDialog(parent as DesktopWindow) as boolean"),
    DesktopMethod<&PrinterPropertiesDialog>("PrinterProperties(parent as DesktopWindow) as boolean"),
};

// These functions take no PrinterData, so an outcome has to travel in the return value or as an
// exception. OpenPrinter gives nil for a printer that cannot be opened, where the Constructor
// raises NilObjectException. SetDefaultPrinter returns 0 on success and otherwise the Windows
// code, for example 1801 for an invalid printer name.
const MethodMember sharedMethods[] = {
    Method<&PrinterOpen>("OpenPrinter(PrinterName as string, admin as boolean = false) as WindowsPrinterZRQ"),
    Method<&PrinterGetDefault>("GetDefaultPrinter as string"),
    Method<&PrinterSetDefault>("SetDefaultPrinter(PrinterName as string) as integer"),
    Method<&PrinterDeleteConnection>("DeletePrinterConnection(name as string) as boolean"),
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

// Declared outside the unnamed namespace because PrinterCalls in printer.h names it as a template
// argument. The name must stay kPrinterClassName, since PrinterOpen creates its object by that
// constant, and dataSize must cover PrinterData, which the methods read and write in place. The
// destructor is given the host object itself and finds its data through PrinterCalls::Instance.
// Designated initializers have to follow the order in which ClassDescriptor declares its members,
// so a new entry cannot go just anywhere.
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
