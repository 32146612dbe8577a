#include "printers/printer_job.h"

#include <cstddef>
#include <iterator>

#include "bridge/host_objects.h"
#include "bridge/string_builders.h"
#include "devmode/device_mode.h"
#include "runtime/class_table.h"
#include "runtime/host_functions.h"
#include "runtime/instance_data.h"

namespace {

PrinterJobData& Data(HostObject self) { return *InstanceData<PrinterJobData>(self, PrinterJobClass); }

int64_t SizeGetter(HostObject self, int32_t) { return Data(self).size; }
void SizeSetter(HostObject self, int32_t, int64_t value) { Data(self).size = value; }

void DropString(HostString& s) {
  if (s) REALUnlockString(s);
  s = nullptr;
}

void DropObject(HostObject& o) {
  if (o) REALUnlockObject(o);
  o = nullptr;
}

void Destroy(HostObject self) {
  PrinterJobData& d = Data(self);
  for (HostString* s : {&d.printerName, &d.machineName, &d.userName, &d.document, &d.notifyName, &d.datatype,
                        &d.printProcessor, &d.parameters, &d.driverName})
    DropString(*s);
  DropObject(d.devMode);
  DropString(d.statusString);
  DropObject(d.submitted);
}

// The low 16 bits of one of the Date's integer properties; 0 when it cannot be read.
WORD DatePart(HostObject date, const char* name) {
  int32_t value = 0;
  REALGetPropValueInteger(date, name, &value);
  return static_cast<WORD>(value);
}

constexpr uint32_t kPropertyFlags = ConsoleSafe | 0x2;
// Dates belong to the desktop and console targets of the host.
constexpr uint32_t kDateFlags = 0x30A;

PropertyDefinition Field(const char* name, const char* type, size_t offset, uint32_t flags = kPropertyFlags) {
  return FieldProperty(name, type, offset, flags);
}

PropertyDefinition properties[] = {
    Field("PrinterName", "String", offsetof(PrinterJobData, printerName)),
    Field("MachineName", "String", offsetof(PrinterJobData, machineName)),
    Field("UserName", "String", offsetof(PrinterJobData, userName)),
    Field("Document", "String", offsetof(PrinterJobData, document)),
    Field("NotifyName", "String", offsetof(PrinterJobData, notifyName)),
    Field("Datatype", "String", offsetof(PrinterJobData, datatype)),
    Field("PrintProcessor", "String", offsetof(PrinterJobData, printProcessor)),
    Field("Parameters", "String", offsetof(PrinterJobData, parameters)),
    Field("DriverName", "String", offsetof(PrinterJobData, driverName)),
    Field("StatusString", "String", offsetof(PrinterJobData, statusString)),
    Field("DevMode", "WindowsDeviceModeZRQ", offsetof(PrinterJobData, devMode)),
    Field("Submitted", "Date", offsetof(PrinterJobData, submitted), kDateFlags),
    Field("JobID", "Integer", offsetof(PrinterJobData, jobID)),
    Field("Status", "Integer", offsetof(PrinterJobData, status)),
    Field("Priority", "Integer", offsetof(PrinterJobData, priority)),
    Field("Position", "Integer", offsetof(PrinterJobData, position)),
    Field("StartTime", "Integer", offsetof(PrinterJobData, startTime)),
    Field("UntilTime", "Integer", offsetof(PrinterJobData, untilTime)),
    Field("TotalPages", "Integer", offsetof(PrinterJobData, totalPages)),
    OwnProperty("Size", "Int64", kPropertyFlags, Routine(&SizeGetter), Routine(&SizeSetter)),
    Field("Time", "Integer", offsetof(PrinterJobData, time)),
    Field("PagesPrinted", "Integer", offsetof(PrinterJobData, pagesPrinted)),
};

ConstantDefinition constants[] = {
    ConstantEntry("kPriorityNo = 0"),
    ConstantEntry("kPriorityMin = 1"),
    ConstantEntry("kPriorityDefault = 1"),
    ConstantEntry("kPriorityMax = 99"),
    ConstantEntry("kJobStatusPaused = 1"),
    ConstantEntry("kJobStatusError = 2"),
    ConstantEntry("kJobStatusDeleting = 4"),
    ConstantEntry("kJobStatusSpooling = 8"),
    ConstantEntry("kJobStatusPrinting = &h10"),
    ConstantEntry("kJobStatusOffline = &h20"),
    ConstantEntry("kJobStatusPaperOut = &h40"),
    ConstantEntry("kJobStatusPrinted = &h80"),
    ConstantEntry("kJobStatusDeleted = &h100"),
    ConstantEntry("kJobStatusBlockedDeviceQueue = &h200"),
    ConstantEntry("kJobStatusUserIntervention = &h400"),
    ConstantEntry("kJobStatusRestart = &h800"),
    ConstantEntry("kJobStatusComplete = &h1000"),
    ConstantEntry("kJobStatusRetained = &h2000"),
    ConstantEntry("kJobStatusRenderingLocally = &h4000"),
};

}  // namespace

ClassDefinition PrinterJobClass = {
    .version = kCurrentREALControlVersion,
    .name = "WindowsPrinterJobZRQ",
    .dataSize = sizeof(PrinterJobData),
    .destructor = Routine(&Destroy),
    .properties = properties,
    .propertyCount = std::size(properties),
    .constants = constants,
    .constantCount = std::size(constants),
    .flags = ConsoleSafe,
};

HostObject JobFromRecord(const JOB_INFO_2W& r) {
  HostObject job = PluginNewInstance(PrinterJobClass.name);
  if (!job) return nullptr;
  PrinterJobData& d = Data(job);
  d.printerName = WString2RB(r.pPrinterName);
  d.machineName = WString2RB(r.pMachineName);
  d.userName = WString2RB(r.pUserName);
  d.document = WString2RB(r.pDocument);
  d.notifyName = WString2RB(r.pNotifyName);
  d.datatype = WString2RB(r.pDatatype);
  d.printProcessor = WString2RB(r.pPrintProcessor);
  d.parameters = WString2RB(r.pParameters);
  d.driverName = WString2RB(r.pDriverName);
  d.statusString = WString2RB(r.pStatus);
  d.jobID = static_cast<int32_t>(r.JobId);
  d.status = static_cast<int32_t>(r.Status);
  d.priority = static_cast<int32_t>(r.Priority);
  d.position = static_cast<int32_t>(r.Position);
  d.startTime = static_cast<int32_t>(r.StartTime);
  d.untilTime = static_cast<int32_t>(r.UntilTime);
  d.totalPages = static_cast<int32_t>(r.TotalPages);
  d.time = static_cast<int32_t>(r.Time);
  d.pagesPrinted = static_cast<int32_t>(r.PagesPrinted);
  d.size = static_cast<int64_t>(static_cast<uint32_t>(r.Size));
  d.devMode = DeviceModeFromRecord(r.pDevMode);
  const SYSTEMTIME& t = r.Submitted;
  d.submitted = NewDate(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  return job;
}

JobRecordTexts::JobRecordTexts(HostObject object, JOB_INFO_2W& r) : JobRecordTexts(Data(object), r) {}

JobRecordTexts::JobRecordTexts(const PrinterJobData& job, JOB_INFO_2W& r)
    : texts_{rbText(job.printerName), rbText(job.machineName), rbText(job.userName), rbText(job.document),
             rbText(job.notifyName),  rbText(job.datatype),    rbText(job.printProcessor), rbText(job.parameters),
             rbText(job.driverName),  rbText(job.statusString)} {
  LPWSTR* targets[] = {&r.pPrinterName, &r.pMachineName, &r.pUserName,  &r.pDocument,   &r.pNotifyName,
                       &r.pDatatype,    &r.pPrintProcessor, &r.pParameters, &r.pDriverName, &r.pStatus};
  for (size_t i = 0; i < std::size(targets); ++i) *targets[i] = const_cast<LPWSTR>(texts_[i].UTF16());
  r.JobId = static_cast<DWORD>(job.jobID);
  r.pDevMode = static_cast<DEVMODEW*>(DeviceModePointer(job.devMode));
  r.Status = static_cast<DWORD>(job.status);
  r.Priority = static_cast<DWORD>(job.priority);
  r.Position = static_cast<DWORD>(job.position);
  r.StartTime = static_cast<DWORD>(job.startTime);
  r.UntilTime = static_cast<DWORD>(job.untilTime);
  r.TotalPages = static_cast<DWORD>(job.totalPages);
  r.Time = static_cast<DWORD>(job.time);
  r.PagesPrinted = static_cast<DWORD>(job.pagesPrinted);
  r.Size = static_cast<DWORD>(job.size);
  // Without a Date the spooler's own submission time goes back; the day of the week and the
  // milliseconds always do.
  if (HostObject date = job.submitted) {
    r.Submitted.wYear = DatePart(date, "Year");
    r.Submitted.wMonth = DatePart(date, "Month");
    r.Submitted.wDay = DatePart(date, "Day");
    r.Submitted.wHour = DatePart(date, "Hour");
    r.Submitted.wMinute = DatePart(date, "Minute");
    r.Submitted.wSecond = DatePart(date, "Second");
  }
}
