#include "printers/printer_capabilities.h"

#include <winspool.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <iterator>

#include "bridge/encodings.h"
#include "bridge/exceptions.h"
#include "bridge/holders.h"
#include "bridge/rb_text.h"
#include "bridge/string_builders.h"
#include "bridge/values.h"
#include "devmode/device_mode.h"
#include "printers/capability_check.h"
#include "printers/capability_items.h"
#include "printers/driver_capabilities.h"
#include "printers/driver_defaults.h"
#include "printers/printer.h"
#include "printers/printer_handle.h"
#include "printers/spooler_fetch.h"
#include "runtime/class_table.h"
#include "runtime/debug_log.h"
#include "runtime/host_functions.h"
#include "runtime/instance_data.h"

namespace {

CapabilitiesData& Data(HostObject self) { return *InstanceData<CapabilitiesData>(self, CapabilitiesClass); }

const DEVMODEW* RecordOf(HostObject devMode) { return static_cast<const DEVMODEW*>(DeviceModePointer(devMode)); }

// A copy bounded by the block the object's record lies in, so that a record that announces
// more than its block holds is not read past it.
HostObject CopyOfDevMode(HostObject devMode) {
  if (!devMode) return nullptr;
  DeviceModeBytes bytes = DeviceModeRecordBytes(devMode);
  if (!bytes.record) return nullptr;
  return DeviceModeFromBytes(bytes.record, static_cast<int32_t>(bytes.length), bytes.available);
}

// The printer's own port, from level 5 or, where the spooler serves no level 5, level 2: a
// driver asked with another port answers slowly or for the wrong device. 0 or the error.
DWORD ReadPort(HANDLE handle, HostString& port) {
  DWORD error = 0;
  for (DWORD level : {DWORD{5}, DWORD{2}}) {
    SpoolerRecord record = FetchSpoolerRecord([&](BYTE* buffer, DWORD size, DWORD* needed) {
      return GetPrinterW(handle, level, buffer, size, needed);
    });
    if (!record) {
      if (!error) error = record.failed == FetchStep::Memory ? DWORD{ERROR_NOT_ENOUGH_MEMORY} : record.error;
      continue;
    }
    const void* info = record.block.Get();
    const wchar_t* ports = level == 5 ? static_cast<const PRINTER_INFO_5W*>(info)->pPortName
                                      : static_cast<const PRINTER_INFO_2W*>(info)->pPortName;
    // The first port of a pooled printer's list ("LPT1:,LPT2:").
    const size_t length = ports ? std::wcscspn(ports, L",") : 0;
    if (length == 0) return ERROR_UNKNOWN_PORT;
    port = REALBuildUnicodeStringUTF16(ports, static_cast<int64_t>(length) * 2);
    // The port is there but the host cannot make its text: memory, not a printer without a port.
    return port ? 0 : ERROR_NOT_ENOUGH_MEMORY;
  }
  return error ? error : ERROR_UNKNOWN_PORT;
}

// The driver's yes-or-no; -1 (not supported) is no.
HostBoolean Yes(DriverCapabilities& driver, WORD capability) { return driver.Number(capability) > 0; }
// The driver's number; -1 (not supported) is 0.
HostInteger NumberOrZero(DriverCapabilities& driver, WORD capability) {
  const LONG n = driver.Number(capability);
  return n == -1 ? 0 : n;
}
// DC_MINEXTENT and DC_MAXEXTENT: the width in the low word, the height in the high word.
void Extent(DriverCapabilities& driver, WORD capability, HostInteger& width, HostInteger& height) {
  const LONG extent = driver.Number(capability);
  if (extent == -1) return;
  width = LOWORD(static_cast<DWORD>(extent));
  height = HIWORD(static_cast<DWORD>(extent));
}

void AskDriverNumbers(CapabilitiesData& d, DriverCapabilities& driver) {
  d.CanDuplex = Yes(driver, DC_DUPLEX);
  d.CanColor = Yes(driver, DC_COLORDEVICE);
  d.CanCollate = Yes(driver, DC_COLLATE);
  d.CanStaple = Yes(driver, DC_STAPLE);
  d.MaxCopies = NumberOrZero(driver, DC_COPIES);
  d.LandscapeAngle = NumberOrZero(driver, DC_ORIENTATION);
  Extent(driver, DC_MINEXTENT, d.MinWidth, d.MinHeight);
  Extent(driver, DC_MAXEXTENT, d.MaxWidth, d.MaxHeight);
  d.FieldsSupported = static_cast<HostInteger>(static_cast<DWORD>(NumberOrZero(driver, DC_FIELDS)));
  d.DriverVersion = NumberOrZero(driver, DC_DRIVER);
}

// Asks the object's driver: success or the first error Windows gave. An object whose printer
// has no port asks nothing and keeps the error it was made with. Memory when the texts could
// not be copied or a list's block could not be had: a list without it is not an empty answer.
template <typename Ask>
Outcome<Nothing> AskDriver(CapabilitiesData& d, Ask&& ask) {
  if (!d.Port) return kNotAttempted;
  rbText device(d.PrinterName), port(d.Port);
  const wchar_t* deviceName = device.UTF16();
  const wchar_t* portName = port.UTF16();
  if (device.Failed() || port.Failed()) return kOutOfMemory;
  DriverCapabilities driver(deviceName, portName, RecordOf(d.DevMode));
  ask(d, driver);
  if (driver.OutOfMemory()) return OutOfMemoryAfter(driver.Error());
  if (driver.Error()) return WindowsError(driver.Error());
  return Success();
}

// The result of a call, ended as its asking of the driver ended.
template <typename T>
Outcome<T> AnsweredWith(const Outcome<Nothing>& asked, T value) {
  return {value, asked.ended, asked.code};
}

// An ID list and the name list beside it, as long as the shorter of the two.
class NamedList {
 public:
  NamedList(DriverCapabilities& driver, WORD idList, size_t idSize, WORD nameList, size_t slotUnits,
            const char* what)
      : ids_(driver.List(idList, idSize)),
        names_(driver.List(nameList, slotUnits * sizeof(char16_t))),
        idSize_(idSize),
        slotUnits_(slotUnits),
        count_(std::min(ids_.count, names_.count)) {
    if (ids_.count != names_.count)
      DebugLog("%s: the driver lists %lu IDs and %lu names; %lu kept", what, static_cast<unsigned long>(ids_.count),
               static_cast<unsigned long>(names_.count), static_cast<unsigned long>(count_));
  }
  size_t Count() const { return count_; }
  HostInteger Id(size_t i) const {
    return idSize_ == sizeof(WORD) ? HostInteger{ids_.As<WORD>()[i]} : static_cast<HostInteger>(ids_.As<DWORD>()[i]);
  }
  std::u16string_view Name(size_t i) const {
    return SlotName(names_.As<char16_t>(), names_.count * slotUnits_, slotUnits_, i);
  }
  // Cuts the list to count entries.
  void Keep(size_t count) { count_ = std::min(count_, count); }
  OfferedIds Ids() const { return {ids_.block.Get(), count_, idSize_}; }

 private:
  DriverList ids_, names_;
  size_t idSize_, slotUnits_, count_;
};

NamedList Papers(DriverCapabilities& driver) {
  return NamedList(driver, DC_PAPERS, sizeof(WORD), DC_PAPERNAMES, kPaperNameUnits, "Papers");
}
NamedList Bins(DriverCapabilities& driver) {
  return NamedList(driver, DC_BINS, sizeof(WORD), DC_BINNAMES, kBinNameUnits, "Bins");
}
NamedList MediaTypes(DriverCapabilities& driver) {
  return NamedList(driver, DC_MEDIATYPES, sizeof(DWORD), DC_MEDIATYPENAMES, kPaperNameUnits, "MediaTypes");
}

HostArray NamedItems(const ClassDescriptor& item, const NamedList& list, ListOutcome& outcome) {
  return WholeObjectArray(list.Count(), [&](size_t i) { return NewNamedId(item, list.Id(i), list.Name(i)); }, outcome);
}
// The array the driver's answer makes, by make(driver, outcome); an empty one when the driver is
// not asked. Memory that ran out is said by the exception (a printer that was not found
// included: the nil it then gives cannot be helped); a host that lacks an array function gives
// the empty list, nil where it cannot make even that, with Lasterror ERROR_PROC_NOT_FOUND.
template <typename Make>
Outcome<HostArray> ListOf(CapabilitiesData& d, Make&& make) {
  HostArray items = nullptr;
  ListOutcome listed = ListOutcome::Whole;
  const Outcome<Nothing> asked =
      AskDriver(d, [&](CapabilitiesData&, DriverCapabilities& driver) { items = make(driver, listed); });
  if (asked.ended == Ended::OutOfMemory) {
    DropArray(items);
    return AnsweredWith(asked, HostArray{nullptr});
  }
  if (asked.ended == Ended::NotAttempted && !(items = NewObjectArray())) listed = WhyNoArray();
  if (listed != ListOutcome::Whole) return ListResult(listed, items);
  return AnsweredWith(asked, items);
}

Outcome<HostArray> PaperList(CapabilitiesData& d) {
  return ListOf(d, [](DriverCapabilities& driver, ListOutcome& outcome) {
    NamedList papers = Papers(driver);
    DriverList sizes = driver.List(DC_PAPERSIZE, sizeof(POINT));
    if (sizes.count != papers.Count())
      DebugLog("Papers: the driver lists %lu sizes for %lu papers", static_cast<unsigned long>(sizes.count),
               static_cast<unsigned long>(papers.Count()));
    papers.Keep(sizes.count);
    return WholeObjectArray(papers.Count(), [&](size_t i) {
      const POINT& size = sizes.As<POINT>()[i];
      return NewPaper(papers.Id(i), papers.Name(i), size.x, size.y);
    }, outcome);
  });
}

Outcome<HostArray> BinList(CapabilitiesData& d) {
  return ListOf(d, [](DriverCapabilities& driver, ListOutcome& outcome) {
    return NamedItems(PaperBinClass, Bins(driver), outcome);
  });
}

Outcome<HostArray> MediaTypeList(CapabilitiesData& d) {
  return ListOf(d, [](DriverCapabilities& driver, ListOutcome& outcome) {
    return NamedItems(MediaTypeClass, MediaTypes(driver), outcome);
  });
}

Outcome<HostArray> ResolutionList(CapabilitiesData& d) {
  return ListOf(d, [](DriverCapabilities& driver, ListOutcome& outcome) {
    DriverList resolutions = driver.List(DC_ENUMRESOLUTIONS, 2 * sizeof(LONG));
    return WholeObjectArray(resolutions.count, [&](size_t i) {
      const LONG* xy = resolutions.As<LONG>() + 2 * i;
      return NewResolution(xy[0], xy[1]);
    }, outcome);
  });
}

// The ID of the first entry whose name equals the text, ignoring case; -1 for none.
Outcome<HostInteger> FindIn(CapabilitiesData& d, HostString name, NamedList (*list)(DriverCapabilities&)) {
  rbText wanted(name);
  HostInteger found = -1;
  const wchar_t* wantedText = wanted.UTF16();
  if (RaiseIfFailed({&wanted})) return FailedWith(kRaised, found);
  const Outcome<Nothing> asked = AskDriver(d, [&](CapabilitiesData&, DriverCapabilities& driver) {
    NamedList entries = list(driver);
    for (size_t i = 0; i < entries.Count() && found == -1; ++i) {
      std::u16string_view entry = entries.Name(i);
      if (CompareStringOrdinal(wantedText, wanted.UTF16Length(), reinterpret_cast<const wchar_t*>(entry.data()),
                               static_cast<int>(entry.size()), TRUE) == CSTR_EQUAL)
        found = entries.Id(i);
    }
  });
  return AnsweredWith(asked, found);
}
Outcome<HostInteger> FindPaper(CapabilitiesData& d, HostString name) { return FindIn(d, name, &Papers); }
Outcome<HostInteger> FindBin(CapabilitiesData& d, HostString name) { return FindIn(d, name, &Bins); }

// The printer's default settings as its driver gives them; none, and the error, when it gives
// none (ERROR_NOT_ENOUGH_MEMORY when the block for them could not be had).
MarkedSettings PrinterDefaults(const wchar_t* name, DWORD& error) {
  PrinterHandle printer = OpenPrinterHandle(name, false);
  if (!printer) {
    error = GetLastError();
    return {};
  }
  DriverDefaults driver(printer.Get(), name);
  const Outcome<DEVMODEW*> defaults = driver.Fetch();
  if (defaults.ended != Ended::Succeeded) {
    error = defaults.ended == Ended::OutOfMemory ? DWORD{ERROR_NOT_ENOUGH_MEMORY} : defaults.code;
    return {};
  }
  return ReadMarkedSettings(reinterpret_cast<const uint8_t*>(defaults.value), static_cast<size_t>(driver.Size()));
}

// The report of what the printer's driver does not offer. Gives the error that left it without
// the printer's default settings (ERROR_NOT_ENOUGH_MEMORY when their block or the name's copy
// could not be had), 0 with them.
DWORD CheckWithDriver(CapabilitiesData& d, DriverCapabilities& driver, const MarkedSettings& given,
                      CheckReport& report) {
  const NamedList papers = Papers(driver), bins = Bins(driver), mediaTypes = MediaTypes(driver);
  const DriverList resolutions = driver.List(DC_ENUMRESOLUTIONS, 2 * sizeof(LONG));
  rbText name(d.PrinterName);
  const wchar_t* device = name.UTF16();
  DWORD defaultsError = name.Failed() ? DWORD{ERROR_NOT_ENOUGH_MEMORY} : 0;
  MarkedSettings defaults;
  if (!defaultsError) defaults = PrinterDefaults(device, defaultsError);
  if (defaultsError)
    DebugLog("Check: no default settings from the driver (%lu)", static_cast<unsigned long>(defaultsError));
  static_assert(sizeof(LONG) == sizeof(int32_t));
  const OfferedSettings offered{.papers = papers.Ids(),
                                .bins = bins.Ids(),
                                .mediaTypes = mediaTypes.Ids(),
                                .resolutions = resolutions.As<int32_t>(),
                                .resolutionCount = resolutions.count,
                                .duplex = d.CanDuplex != 0,
                                .color = d.CanColor != 0,
                                .maxCopies = d.MaxCopies};
  report = UnofferedSettings(given, defaults, offered);
  return defaultsError;
}

// Nothing on the way allocates from the C heap or throws: Check also answers when malloc keeps
// failing. Memory that runs out raises OutOfMemoryException.
Outcome<HostString> Check(CapabilitiesData& d, HostObject devMode) {
  if (!devMode) {
    RaiseHostException("NilObjectException", "DevMode is nil");
    return kRaised;
  }
  DeviceModeBytes bytes = DeviceModeRecordBytes(devMode);
  const MarkedSettings given = ReadMarkedSettings(bytes.record, bytes.available);
  // A printer that was not found offers nothing: every marked setting is reported.
  CheckReport report = UnofferedSettings(given, {}, {});
  DWORD defaultsError = 0;
  const Outcome<Nothing> asked = AskDriver(d, [&](CapabilitiesData& data, DriverCapabilities& driver) {
    defaultsError = CheckWithDriver(data, driver, given, report);
  });
  if (asked.ended == Ended::OutOfMemory) return AnsweredWith(asked, HostString{nullptr});
  // Without the defaults the report would name them as not offered: the object says why.
  const uint32_t error = asked.ended == Ended::WindowsFailed ? asked.code : defaultsError;
  if (defaultsError == ERROR_NOT_ENOUGH_MEMORY) return OutOfMemoryAfter(error);
  // An empty report is nil by nature; any other nil is the host out of memory.
  HostString text = TextFromBytes(report.text, static_cast<int64_t>(report.length), HostEncodingUTF8);
  if (!text && report.length > 0) return OutOfMemoryAfter(error);
  if (asked.ended == Ended::NotAttempted) return FailedWith(kNotAttempted, text);
  if (error) return FailedWith(WindowsError(error), text);
  return Success(text);
}

// Fills a new object: its name, its own copy of the device mode, the port through the open
// printer, and the driver's numbers. openError is the failure that left no printer to ask (0
// when none); the port's error follows it, then the driver's. Memory when the copy of the
// device mode or the port's text could not be had, before the driver is asked: an object made
// from the printer's defaults or without its port would describe another printer than the one
// asked for.
Outcome<Nothing> Fill(CapabilitiesData& d, HostString name, HostObject devMode, HANDLE printer, DWORD openError) {
  if (name) REALLockString(name);
  d.PrinterName = name;
  d.DevMode = CopyOfDevMode(devMode);
  const DWORD error = openError ? openError : ReadPort(printer, d.Port);
  const bool whole = !(devMode && !d.DevMode) && error != ERROR_NOT_ENOUGH_MEMORY;
  if (whole) {
    if (error) return WindowsError(error);  // no port: the driver is not asked
    const Outcome<Nothing> asked = AskDriver(d, &AskDriverNumbers);
    if (asked.ended != Ended::OutOfMemory) return asked;
  }
  // The program gets no object from a constructor that raised; one looked at anyway (a host
  // that could not make the exception) says memory.
  return OutOfMemoryAfter(ERROR_NOT_ENOUGH_MEMORY);
}

Outcome<Nothing> Constructor(CapabilitiesData& d, HostString name, HostObject devMode) {
  rbText text(name);
  const wchar_t* wide = text.UTF16();
  // A name that cannot be copied would open no printer, or another one.
  if (RaiseIfFailed({&text})) return kRaised;
  PrinterHandle printer = OpenPrinterHandle(wide, false);
  // An unknown printer raises nothing: the object says why it knows nothing.
  const DWORD error = printer ? 0 : GetLastError();
  return Fill(d, name, devMode, printer.Get(), error);
}

void Destructor(HostObject self) {
  CapabilitiesData& d = Data(self);
  ReleaseField(d.PrinterName);
  ReleaseField(d.Port);
  ReleaseField(d.DevMode);
}

const PropertyMember properties[] = {
    ReadOnlyField<&CapabilitiesData::Lasterror>("Lasterror", "Integer", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::PrinterName>("PrinterName", "String", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::Port>("Port", "String", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::CanDuplex>("CanDuplex", "Boolean", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::CanColor>("CanColor", "Boolean", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::CanCollate>("CanCollate", "Boolean", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::CanStaple>("CanStaple", "Boolean", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::MaxCopies>("MaxCopies", "Integer", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::LandscapeAngle>("LandscapeAngle", "Integer", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::MinWidth>("MinWidth", "Integer", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::MinHeight>("MinHeight", "Integer", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::MaxWidth>("MaxWidth", "Integer", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::MaxHeight>("MaxHeight", "Integer", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::FieldsSupported>("FieldsSupported", "Integer", ConsoleSafe),
    ReadOnlyField<&CapabilitiesData::DriverVersion>("DriverVersion", "Integer", ConsoleSafe),
};

const MethodMember methods[] = {
    Method<&Constructor>("Constructor(PrinterName as String, DevMode as WindowsDeviceModeZRQ = Nil)", ConsoleSafe),
    Method<&PaperList>("Papers() as WindowsPaperZRQ()", ConsoleSafe),
    Method<&BinList>("Bins() as WindowsPaperBinZRQ()", ConsoleSafe),
    Method<&ResolutionList>("Resolutions() as WindowsResolutionZRQ()", ConsoleSafe),
    Method<&MediaTypeList>("MediaTypes() as WindowsMediaTypeZRQ()", ConsoleSafe),
    Method<&FindPaper>("FindPaper(Name as String) as Integer", ConsoleSafe),
    Method<&FindBin>("FindBin(Name as String) as Integer", ConsoleSafe),
    Method<&Check>("Check(DevMode as WindowsDeviceModeZRQ) as String", ConsoleSafe),
};

}  // namespace

ClassDescriptor CapabilitiesClass = {
    .name = kCapabilitiesClassName,
    .dataSize = sizeof(CapabilitiesData),
    .destructor = Routine(&Destructor),
    .flags = ConsoleSafe,
    .properties = properties,
    .methods = methods,
};

Outcome<HostObject> PrinterCapabilities(PrinterData& printer, HostObject devMode) {
  HostObject object = PluginNewInstance(kCapabilitiesClassName);
  if (!object) return kOutOfMemory;
  // The printer's status is the port's: what the driver answers is the new object's to say.
  CapabilitiesData& d = Data(object);
  const Outcome<Nothing> filled = Fill(d, printer.PrinterName, devMode, SpoolerHandle(printer), 0);
  CapabilitiesCalls::Finish(d, filled);
  if (filled.ended == Ended::OutOfMemory) {
    REALUnlockObject(object);
    return kRaised;
  }
  if (!d.Port) return FailedWith(WindowsError(filled.code), object);
  return Success(object);
}
