#include "printers/printer_job.h"

#include <cstddef>
#include <iterator>

#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/host_objects.h"
#include "bridge/string_builders.h"
#include "devmode/device_mode.h"
#include "printers/printer_state.h"
#include "printers/status_words.h"
#include "runtime/class_table.h"
#include "runtime/host_functions.h"
#include "runtime/instance_data.h"

namespace {

// self must be an existing job object, as the result is dereferenced without a test. The reference
// is into the object's own data.
PrinterJobData& Data(HostObject self) { return *InstanceData<PrinterJobData>(self, PrinterJobClass); }

int64_t Size(PrinterJobData& job) { return job.size; }
void SetSize(PrinterJobData& job, int64_t value) { job.size = value; }

// Status in words, computed from Status; words the host cannot make are said by the exception
// (no bits are no words: "").
HostString StatusText(PrinterJobData& job) {
  const auto status = static_cast<uint32_t>(job.status);
  HostString text = StatusWordsText(&JobStatusWords, status);
  if (!text && status != 0) RaiseOutOfMemory();
  return text;
}

// Releases each field that holds a reference: the ten texts, the device mode and the Date. The
// texts are named here by hand and not taken from kJobTexts, so a new text field must be added
// here as well or it leaks.
void Destroy(HostObject self) {
  PrinterJobData& d = Data(self);
  for (HostString* s : {&d.printerName, &d.machineName, &d.userName, &d.document, &d.notifyName, &d.datatype,
                        &d.printProcessor, &d.parameters, &d.driverName})
    ReleaseField(*s);
  ReleaseField(d.devMode);
  ReleaseField(d.statusString);
  ReleaseField(d.submitted);
}

// The low 16 bits of one of the Date's integer properties; 0 when it cannot be read.
WORD DatePart(HostObject date, const char* name) {
  HostInteger value = 0;
  REALGetPropValueInteger(date, name, &value);
  return static_cast<WORD>(value);
}

// The record's texts and numbers beside the fields that hold them, read and written alike.
struct JobText {
  // Pointers to members, not to data: a row says which field pairs with which, and applying it to
  // an object and a record, as in d.*text.field and r.*text.record, reaches the actual values.
  HostString PrinterJobData::*field;
  LPWSTR JOB_INFO_2W::*record;
};
// The row order decides which element of JobRecordTexts holds which text: row 3, the document
// name, is converted into texts_[3].
constexpr JobText kJobTexts[] = {
    {&PrinterJobData::printerName, &JOB_INFO_2W::pPrinterName},
    {&PrinterJobData::machineName, &JOB_INFO_2W::pMachineName},
    {&PrinterJobData::userName, &JOB_INFO_2W::pUserName},
    {&PrinterJobData::document, &JOB_INFO_2W::pDocument},
    {&PrinterJobData::notifyName, &JOB_INFO_2W::pNotifyName},
    {&PrinterJobData::datatype, &JOB_INFO_2W::pDatatype},
    {&PrinterJobData::printProcessor, &JOB_INFO_2W::pPrintProcessor},
    {&PrinterJobData::parameters, &JOB_INFO_2W::pParameters},
    {&PrinterJobData::driverName, &JOB_INFO_2W::pDriverName},
    {&PrinterJobData::statusString, &JOB_INFO_2W::pStatus},
};

struct JobNumber {
  HostInteger PrinterJobData::*field;
  DWORD JOB_INFO_2W::*record;
};
// A row added here is copied in JobFromRecord, checked in JobNumbersFit and written back in
// JobRecordTexts without further code; it still needs its own property entry to be visible.
constexpr JobNumber kJobNumbers[] = {
    {&PrinterJobData::jobID, &JOB_INFO_2W::JobId},
    {&PrinterJobData::status, &JOB_INFO_2W::Status},
    {&PrinterJobData::priority, &JOB_INFO_2W::Priority},
    {&PrinterJobData::position, &JOB_INFO_2W::Position},
    {&PrinterJobData::startTime, &JOB_INFO_2W::StartTime},
    {&PrinterJobData::untilTime, &JOB_INFO_2W::UntilTime},
    {&PrinterJobData::totalPages, &JOB_INFO_2W::TotalPages},
    {&PrinterJobData::time, &JOB_INFO_2W::Time},
    {&PrinterJobData::pagesPrinted, &JOB_INFO_2W::PagesPrinted},
};
// JobRecordTexts converts kTexts rows but then loops over the whole table, so the table's length
// and kTexts must agree. A changed row count stops the build here as a reminder.
static_assert(std::size(kJobTexts) == 10);

constexpr uint32_t kPropertyFlags = ConsoleSafe | RuntimeOnlyFlag;
// Dates belong to the desktop and console targets of the host.
constexpr uint32_t kDateFlags = LegacyTargetBits | RuntimeOnlyFlag;

const PropertyMember properties[] = {
    FieldProperty<&PrinterJobData::printerName>("PrinterName", "String", kPropertyFlags),
    FieldProperty<&PrinterJobData::machineName>("MachineName", "String", kPropertyFlags),
    FieldProperty<&PrinterJobData::userName>("UserName", "String", kPropertyFlags),
    FieldProperty<&PrinterJobData::document>("Document", "String", kPropertyFlags),
    FieldProperty<&PrinterJobData::notifyName>("NotifyName", "String", kPropertyFlags),
    FieldProperty<&PrinterJobData::datatype>("Datatype", "String", kPropertyFlags),
    FieldProperty<&PrinterJobData::printProcessor>("PrintProcessor", "String", kPropertyFlags),
    FieldProperty<&PrinterJobData::parameters>("Parameters", "String", kPropertyFlags),
    FieldProperty<&PrinterJobData::driverName>("DriverName", "String", kPropertyFlags),
    FieldProperty<&PrinterJobData::statusString>("StatusString", "String", kPropertyFlags),
    FieldProperty<&PrinterJobData::devMode>("DevMode", "WindowsDeviceModeZRQ", kPropertyFlags),
    FieldProperty<&PrinterJobData::submitted>("Submitted", "Date", kDateFlags),
    FieldProperty<&PrinterJobData::jobID>("JobID", "Integer", kPropertyFlags),
    FieldProperty<&PrinterJobData::status>("Status", "Integer", kPropertyFlags),
    FieldProperty<&PrinterJobData::priority>("Priority", "Integer", kPropertyFlags),
    FieldProperty<&PrinterJobData::position>("Position", "Integer", kPropertyFlags),
    FieldProperty<&PrinterJobData::startTime>("StartTime", "Integer", kPropertyFlags),
    FieldProperty<&PrinterJobData::untilTime>("UntilTime", "Integer", kPropertyFlags),
    FieldProperty<&PrinterJobData::totalPages>("TotalPages", "Integer", kPropertyFlags),
    OwnProperty<&Size, &SetSize>("Size", "Int64", kPropertyFlags),
    FieldProperty<&PrinterJobData::time>("Time", "Integer", kPropertyFlags),
    FieldProperty<&PrinterJobData::pagesPrinted>("PagesPrinted", "Integer", kPropertyFlags),
    OwnProperty<&StatusText>("StatusText", "String", kPropertyFlags),
};

// The priorities are plain values, but the status constants are single bits that can be set
// together: a Status of 17 is Paused (1) plus Printing (&h10). Test them with a bitwise And, not
// for equality.
const ConstantMember constants[] = {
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

ClassDescriptor PrinterJobClass = {
    .name = "WindowsPrinterJobZRQ",
    .dataSize = sizeof(PrinterJobData),
    .destructor = Routine(&Destroy),
    .flags = ConsoleSafe,
    .properties = properties,
    .constants = constants,
};

// Gives nil if the object, one of its texts or its device mode cannot be made, so a caller does
// not get a job with such parts silently lost.
HostObject JobFromRecord(const JOB_INFO_2W& r) {
  HostObject job = PluginNewInstance(PrinterJobClass.name);
  if (!job) return nullptr;
  PrinterJobData& d = Data(job);
  RecordTexts copies;
  for (const JobText& text : kJobTexts) d.*text.field = copies.Wide(r.*text.record);
  // The DWORD's value: whole in a 64-bit Integer, its bits in a 32-bit one.
  for (const JobNumber& number : kJobNumbers) d.*number.field = static_cast<HostInteger>(r.*number.record);
  // Widened as an unsigned value, so a size of 3000000000 stays positive in the Int64.
  d.size = static_cast<int64_t>(static_cast<uint32_t>(r.Size));
  d.devMode = DeviceModeFromRecord(r.pDevMode);
  const SYSTEMTIME& t = r.Submitted;
  // The Date's outcome is not passed to copies. If it is nil the job is still returned, and
  // JobRecordTexts then leaves the record's own time in place.
  d.submitted = NewDate(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  // No device mode in the record is no failure; one that was there but could not be copied is.
  copies.Note(d.devMode || !r.pDevMode);
  if (copies.Complete()) return job;
  // Dropping the reference leaves it to Destroy to release what was copied before the failure.
  REALUnlockObject(job);
  return nullptr;
}

// JobRecordTexts casts these numbers to DWORD, which on a 64-bit host would drop the high bits: a
// jobID of 4294967297 would be written as 1. The check has to come before the record is filled.
bool JobNumbersFit(HostObject job) {
  for (const JobNumber& number : kJobNumbers)
    if (!FitsInt32OrUint32(Data(job).*number.field)) return false;
  return true;
}

// Stops at the first text that failed, so one exception is raised even if several could not be
// converted.
bool JobRecordTexts::Failed() const {
  for (const rbText& text : texts_) {
    if (RaiseIfFailed({&text})) return true;
  }
  return false;
}

// Hands over to the template below with the indexes 0 to kTexts - 1, so that the array of texts
// can be built in the initialiser list, one element for each index.
JobRecordTexts::JobRecordTexts(HostObject object, JOB_INFO_2W& r)
    : JobRecordTexts(Data(object), r, std::make_index_sequence<kTexts>()) {}

template <size_t... I>
JobRecordTexts::JobRecordTexts(const PrinterJobData& job, JOB_INFO_2W& r, std::index_sequence<I...>)
    : texts_{rbText(job.*kJobTexts[I].field)...} {
  // The record now borrows its texts from texts_, so it must not be used after this object is
  // gone. The const_cast is needed because the record's members are pointers to writable text.
  for (size_t i = 0; i < std::size(kJobTexts); ++i) r.*kJobTexts[i].record = const_cast<LPWSTR>(texts_[i].UTF16());
  for (const JobNumber& number : kJobNumbers) r.*number.record = static_cast<DWORD>(job.*number.field);
  // The record gets a pointer, not a copy made here, so the job object has to be kept until the
  // record has been used.
  r.pDevMode = static_cast<DEVMODEW*>(DeviceModePointer(job.devMode));
  r.Size = static_cast<DWORD>(job.size);
  // Without a Date the spooler's own submission time goes back; the day of the week and the
  // milliseconds always do.
  if (HostObject date = job.submitted) {
    // Each part is read from the Date by property name; one that cannot be read is written as 0
    // and does not keep the record's old value.
    r.Submitted.wYear = DatePart(date, "Year");
    r.Submitted.wMonth = DatePart(date, "Month");
    r.Submitted.wDay = DatePart(date, "Day");
    r.Submitted.wHour = DatePart(date, "Hour");
    r.Submitted.wMinute = DatePart(date, "Minute");
    r.Submitted.wSecond = DatePart(date, "Second");
  }
}
