#include "printers/printer_info.h"

#include <winspool.h>

#include <cstddef>
#include <iterator>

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

// Flags are a DWORD: a value that is no 32-bit word lists nothing.
HostArray Printers(HostInteger flags, HostObject name) {
  if (!FitsInt32OrUint32(flags)) return NewObjectArray();
  if (!name) return ListPrinters(flags, nullptr);
  OwnedString text(VariantToString(name));
  rbText wide(text.Get());
  const wchar_t* server = wide.UTF16();
  if (RaiseIfFailed({&wide})) return nullptr;
  return ListPrinters(flags, server);
}

HostArray LocalPrinters() { return ListPrinters(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr); }

HostObject OpenListedPrinter(HostObject self, HostBoolean admin) {
  Nothing none;
  return SharedCalls::Finish(none, PrinterOpen(Info(self).texts[1], admin));
}

void InfoConstructor(HostObject) {}

void InfoDestructor(HostObject self) {
  PrinterInfoData& info = Info(self);
  for (HostString& text : info.texts) ReleaseField(text);
  ReleaseField(info.DevMode);
}

// The listed state in words and as answers; computed from Status and AttributeFlags. The
// object has no status of its own: words the host cannot make (there always are some) are
// said by the exception.
HostString StatusTextGetter(HostObject self, int32_t) {
  HostString text = StatusWordsText(&PrinterStatusWords, static_cast<uint32_t>(Info(self).Status));
  if (!text) RaiseOutOfMemory();
  return text;
}
HostBoolean IsOfflineGetter(HostObject self, int32_t) {
  const PrinterInfoData& info = Info(self);
  return StatusShowsOffline(static_cast<uint32_t>(info.Status), static_cast<uint32_t>(info.AttributeFlags));
}
HostBoolean IsPausedGetter(HostObject self, int32_t) {
  return StatusShowsPaused(static_cast<uint32_t>(Info(self).Status));
}
HostBoolean NeedsAttentionGetter(HostObject self, int32_t) {
  return StatusNeedsAttention(static_cast<uint32_t>(Info(self).Status));
}

PropertyDefinition Text(const char* name, size_t index) {
  return FieldProperty(name, "String", offsetof(PrinterInfoData, texts) + index * sizeof(HostString), 0);
}
PropertyDefinition Number(const char* name, size_t offset) { return FieldProperty(name, "Integer", offset, 0); }

const PropertyMember properties[] = {
    Text("ServerName", 0),
    Text("PrinterName", 1),
    Text("ShareName", 2),
    Text("PortName", 3),
    Text("DriverName", 4),
    Text("Comment", 5),
    Text("Location", 6),
    Text("SeparatorPageFile", 7),
    Text("PrintProcessor", 8),
    Text("Datatype", 9),
    Text("Parameters", 10),
    Number("AttributeFlags", offsetof(PrinterInfoData, AttributeFlags)),
    Number("Priority", offsetof(PrinterInfoData, Priority)),
    Number("DefaultPriority", offsetof(PrinterInfoData, DefaultPriority)),
    Number("StartTime", offsetof(PrinterInfoData, StartTime)),
    Number("UntilTime", offsetof(PrinterInfoData, UntilTime)),
    Number("Status", offsetof(PrinterInfoData, Status)),
    Number("CountJobs", offsetof(PrinterInfoData, CountJobs)),
    Number("AveragePPM", offsetof(PrinterInfoData, AveragePPM)),
    FieldProperty("DevMode", kDeviceModeClassName, offsetof(PrinterInfoData, DevMode), 0),
    OwnProperty("StatusText", "String", 0, Routine(&StatusTextGetter), nullptr),
    OwnProperty("IsOffline", "Boolean", 0, Routine(&IsOfflineGetter), nullptr),
    OwnProperty("IsPaused", "Boolean", 0, Routine(&IsPausedGetter), nullptr),
    OwnProperty("NeedsAttention", "Boolean", 0, Routine(&NeedsAttentionGetter), nullptr),
};

const MethodMember methods[] = {
    MethodEntry(&InfoConstructor, "Constructor", PrivateScopeFlag | ConsoleSafe),
    MethodEntry(&OpenListedPrinter, "OpenPrinter(admin as boolean = false) as WindowsPrinterZRQ"),
};

const MethodMember sharedMethods[] = {
    MethodEntry(&Printers,
           "Printers(flags as Integer, Name as Variant = nil) as WindowsPrinterInfoZRQ()"),
    MethodEntry(&LocalPrinters, "LocalPrinters as WindowsPrinterInfoZRQ()"),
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
  const wchar_t* texts[] = {record.pServerName, record.pPrinterName, record.pShareName,
                            record.pPortName,   record.pDriverName,  record.pComment,
                            record.pLocation,   record.pSepFile,     record.pPrintProcessor,
                            record.pDatatype,   record.pParameters};
  static_assert(std::size(texts) == std::size(PrinterInfoData{}.texts));
  RecordTexts copies;
  for (size_t i = 0; i < std::size(texts); ++i) info.texts[i] = copies.Wide(texts[i]);
  info.AttributeFlags = static_cast<int32_t>(record.Attributes);
  info.Priority = static_cast<int32_t>(record.Priority);
  info.DefaultPriority = static_cast<int32_t>(record.DefaultPriority);
  info.StartTime = static_cast<int32_t>(record.StartTime);
  info.UntilTime = static_cast<int32_t>(record.UntilTime);
  info.Status = static_cast<int32_t>(record.Status);
  info.CountJobs = static_cast<int32_t>(record.cJobs);
  info.AveragePPM = static_cast<int32_t>(record.AveragePPM);
  info.DevMode = DeviceModeFromRecord(record.pDevMode);
  copies.Note(info.DevMode || !record.pDevMode);
  if (copies.Complete()) return object;
  REALUnlockObject(object);
  return nullptr;
}
