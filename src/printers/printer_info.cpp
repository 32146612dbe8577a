#include "printers/printer_info.h"

#include <winspool.h>

#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "bridge/values.h"
#include "devmode/device_mode.h"
#include "printers/printer.h"
#include "printers/spooler_fetch.h"
#include "printers/printer_state.h"
#include "printers/status_words.h"
#include "runtime/class_table.h"
#include "runtime/instance_data.h"
#include "runtime/host_functions.h"

namespace {

constexpr char kClassName[] = "WindowsPrinterInfoZRQ";

PrinterInfoData& Info(HostObject self);

HostArray ListPrinters(DWORD flags, const wchar_t* name) {
  DWORD returned = 0;
  SpoolerRecord records = FetchSpoolerRecord([&](BYTE* buffer, DWORD size, DWORD* needed) {
    constexpr DWORD kLevel = 2;  // PRINTER_INFO_2W: everything the object shows
    return EnumPrintersW(flags, const_cast<wchar_t*>(name), kLevel, buffer, size, needed, &returned);
  });
  HostArray list = NewObjectArray();
  if (!records || !list || returned == 0) return list;
  ObjectArrayFill fill(list);
  // A host without an insertion routine can give only the empty list.
  if (!fill.CanInsert()) return list;
  auto* record = static_cast<const PRINTER_INFO_2W*>(records.block.Get());
  // The listing raises nothing: a printer whose object cannot be made is a nil element, and a
  // list the host cannot grow is given as none rather than cut short.
  for (DWORD i = returned; i-- > 0;) {
    OwnedObject info(PrinterInfoFromRecord(record[i]));
    fill.PutFirst(info.Get());
  }
  if (fill.Whole()) return list;
  DropArray(list);
  return NewObjectArray();
}

// Flags are a DWORD: a value that is no 32-bit word lists nothing. The listing raises nothing
// for memory: it gives the empty array.
Outcome<HostArray> Printers(HostInteger flags, HostObject name) {
  if (!FitsInt32OrUint32(flags)) return Success(NewObjectArray());
  if (!name) return Success(ListPrinters(flags, nullptr));
  OwnedString text(VariantToString(name));
  rbText wide(text.Get());
  const wchar_t* server = wide.UTF16();
  if (RaiseIfFailed({&wide})) return kRaised;
  return Success(ListPrinters(flags, server));
}

Outcome<HostArray> LocalPrinters() {
  return Success(ListPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr));
}

// The record's texts and numbers beside the fields that hold them.
struct InfoText {
  HostString PrinterInfoData::*field;
  LPWSTR PRINTER_INFO_2W::*record;
};
constexpr InfoText kInfoTexts[] = {
    {&PrinterInfoData::ServerName, &PRINTER_INFO_2W::pServerName},
    {&PrinterInfoData::PrinterName, &PRINTER_INFO_2W::pPrinterName},
    {&PrinterInfoData::ShareName, &PRINTER_INFO_2W::pShareName},
    {&PrinterInfoData::PortName, &PRINTER_INFO_2W::pPortName},
    {&PrinterInfoData::DriverName, &PRINTER_INFO_2W::pDriverName},
    {&PrinterInfoData::Comment, &PRINTER_INFO_2W::pComment},
    {&PrinterInfoData::Location, &PRINTER_INFO_2W::pLocation},
    {&PrinterInfoData::SeparatorPageFile, &PRINTER_INFO_2W::pSepFile},
    {&PrinterInfoData::PrintProcessor, &PRINTER_INFO_2W::pPrintProcessor},
    {&PrinterInfoData::Datatype, &PRINTER_INFO_2W::pDatatype},
    {&PrinterInfoData::Parameters, &PRINTER_INFO_2W::pParameters},
};

struct InfoNumber {
  HostInteger PrinterInfoData::*field;
  DWORD PRINTER_INFO_2W::*record;
};
constexpr InfoNumber kInfoNumbers[] = {
    {&PrinterInfoData::AttributeFlags, &PRINTER_INFO_2W::Attributes},
    {&PrinterInfoData::Priority, &PRINTER_INFO_2W::Priority},
    {&PrinterInfoData::DefaultPriority, &PRINTER_INFO_2W::DefaultPriority},
    {&PrinterInfoData::StartTime, &PRINTER_INFO_2W::StartTime},
    {&PrinterInfoData::UntilTime, &PRINTER_INFO_2W::UntilTime},
    {&PrinterInfoData::Status, &PRINTER_INFO_2W::Status},
    {&PrinterInfoData::CountJobs, &PRINTER_INFO_2W::cJobs},
    {&PrinterInfoData::AveragePPM, &PRINTER_INFO_2W::AveragePPM},
};

Outcome<HostObject> OpenListedPrinter(PrinterInfoData& info, HostBoolean admin) {
  return PrinterOpen(info.PrinterName, admin);
}

Outcome<Nothing> InfoConstructor(PrinterInfoData&) { return Success(); }

void InfoDestructor(HostObject self) {
  PrinterInfoData& info = Info(self);
  for (const InfoText& text : kInfoTexts) ReleaseField(info.*text.field);
  ReleaseField(info.DevMode);
}

// The listed state in words and as answers; computed from Status and AttributeFlags. The
// object has no status of its own: words the host cannot make (there always are some) are
// said by the exception.
HostString StatusText(PrinterInfoData& info) {
  HostString text = StatusWordsText(&PrinterStatusWords, static_cast<uint32_t>(info.Status));
  if (!text) RaiseOutOfMemory();
  return text;
}
HostBoolean IsOffline(PrinterInfoData& info) {
  return StatusShowsOffline(static_cast<uint32_t>(info.Status), static_cast<uint32_t>(info.AttributeFlags));
}
HostBoolean IsPaused(PrinterInfoData& info) { return StatusShowsPaused(static_cast<uint32_t>(info.Status)); }
HostBoolean NeedsAttention(PrinterInfoData& info) { return StatusNeedsAttention(static_cast<uint32_t>(info.Status)); }

const PropertyMember properties[] = {
    FieldProperty<&PrinterInfoData::ServerName>("ServerName", "String"),
    FieldProperty<&PrinterInfoData::PrinterName>("PrinterName", "String"),
    FieldProperty<&PrinterInfoData::ShareName>("ShareName", "String"),
    FieldProperty<&PrinterInfoData::PortName>("PortName", "String"),
    FieldProperty<&PrinterInfoData::DriverName>("DriverName", "String"),
    FieldProperty<&PrinterInfoData::Comment>("Comment", "String"),
    FieldProperty<&PrinterInfoData::Location>("Location", "String"),
    FieldProperty<&PrinterInfoData::SeparatorPageFile>("SeparatorPageFile", "String"),
    FieldProperty<&PrinterInfoData::PrintProcessor>("PrintProcessor", "String"),
    FieldProperty<&PrinterInfoData::Datatype>("Datatype", "String"),
    FieldProperty<&PrinterInfoData::Parameters>("Parameters", "String"),
    FieldProperty<&PrinterInfoData::AttributeFlags>("AttributeFlags", "Integer"),
    FieldProperty<&PrinterInfoData::Priority>("Priority", "Integer"),
    FieldProperty<&PrinterInfoData::DefaultPriority>("DefaultPriority", "Integer"),
    FieldProperty<&PrinterInfoData::StartTime>("StartTime", "Integer"),
    FieldProperty<&PrinterInfoData::UntilTime>("UntilTime", "Integer"),
    FieldProperty<&PrinterInfoData::Status>("Status", "Integer"),
    FieldProperty<&PrinterInfoData::CountJobs>("CountJobs", "Integer"),
    FieldProperty<&PrinterInfoData::AveragePPM>("AveragePPM", "Integer"),
    FieldProperty<&PrinterInfoData::DevMode>("DevMode", kDeviceModeClassName),
    OwnProperty<&StatusText>("StatusText", "String"),
    OwnProperty<&IsOffline>("IsOffline", "Boolean"),
    OwnProperty<&IsPaused>("IsPaused", "Boolean"),
    OwnProperty<&NeedsAttention>("NeedsAttention", "Boolean"),
};

const MethodMember methods[] = {
    Method<&InfoConstructor>("Constructor", PrivateScopeFlag | ConsoleSafe),
    Method<&OpenListedPrinter>("OpenPrinter(admin as boolean = false) as WindowsPrinterZRQ"),
};

const MethodMember sharedMethods[] = {
    Method<&Printers>("Printers(flags as Integer, Name as Variant = nil) as WindowsPrinterInfoZRQ()"),
    Method<&LocalPrinters>("LocalPrinters as WindowsPrinterInfoZRQ()"),
};

const ConstantMember constants[] = {
    ConstantEntry("kPrinterFlagsDefault = 1"),  ConstantEntry("kPrinterFlagsLocal = 2"),
    ConstantEntry("kPrinterFlagsConnections = 4"), ConstantEntry("kPrinterFlagsName = 8"),
    ConstantEntry("kPrinterFlagsRemote = 16"),  ConstantEntry("kPrinterFlagsShared = 32"),
    ConstantEntry("kPrinterFlagsNetwork = 64"),
};

}  // namespace

ClassDescriptor PrinterInfoClass = {
    .name = kClassName,
    .dataSize = sizeof(PrinterInfoData),
    .destructor = Routine(&InfoDestructor),
    .flags = ConsoleSafe,
    .properties = properties,
    .methods = methods,
    .constants = constants,
    .sharedMethods = sharedMethods,
};

namespace {
PrinterInfoData& Info(HostObject self) { return *InstanceData<PrinterInfoData>(self, PrinterInfoClass); }
}  // namespace

HostObject PrinterInfoFromRecord(const PRINTER_INFO_2W& record) {
  HostObject object = PluginNewInstance(kClassName);
  if (!object) return nullptr;
  PrinterInfoData& info = Info(object);
  RecordTexts copies;
  for (const InfoText& text : kInfoTexts) info.*text.field = copies.Wide(record.*text.record);
  for (const InfoNumber& number : kInfoNumbers) info.*number.field = static_cast<HostInteger>(record.*number.record);
  info.DevMode = DeviceModeFromRecord(record.pDevMode);
  copies.Note(info.DevMode || !record.pDevMode);
  if (copies.Complete()) return object;
  REALUnlockObject(object);
  return nullptr;
}
