#include "printers/driver_dialogs.h"

#include <windows.h>
#include <winspool.h>

#include "bridge/holders.h"
#include "bridge/rb_text.h"
#include "devmode/device_mode.h"
#include "printers/printer.h"
#include "runtime/host_functions.h"

namespace {

// What both document-properties calls share: the old output dropped, the driver's size asked
// for, an output block of that size.
struct DocumentCall {
  explicit DocumentCall(PrinterData& printer, HostObject input, HostObject* output)
      : name(printer.PrinterName), handle(SpoolerHandle(printer)) {
    BeginPrinterCall(printer);
    if (*output) REALUnlockObject(*output);
    *output = nullptr;
    size = DocumentPropertiesW(nullptr, handle, Device(), nullptr, nullptr, 0);
    if (size <= 0) sizeError = GetLastError();
    in = static_cast<DEVMODEW*>(DeviceModePointer(input));
    if (size > 0) out.Reset(AllocBlock(int64_t{size} + kZeroTailBytes));
  }

  wchar_t* Device() { return const_cast<wchar_t*>(name.UTF16()); }
  DEVMODEW* Out() { return static_cast<DEVMODEW*>(out.Get()); }

  // False when the size query failed (with its error) or its block could not be had (Lasterror
  // left at -1, as for every record a printer member has no room for): the driver would then
  // only answer a size, which is no device mode.
  bool Ready(PrinterData& printer) {
    if (RaiseIfFailed({&name})) return false;
    if (size <= 0) PrinterCallFailed(printer, sizeError);
    return size > 0 && out;
  }

  // The driver's answer: 0 (and for DocumentPropertiesW a negative one) is its failure; the
  // output goes to the caller whatever it was. Without an object for the output the call
  // failed: failure is what it then gives.
  HostInteger Finish(PrinterData& printer, LONG result, HostObject* output, HostInteger failure) {
    if (result <= 0)
      PrinterCallFailed(printer, GetLastError());
    else
      PrinterCallSucceeded(printer);
    *output = DeviceModeAdoptBlock(out.Release(), size);
    if (*output) return result;
    PrinterCallFailed(printer, ERROR_NOT_ENOUGH_MEMORY);
    return failure;
  }

  rbText name;
  HANDLE handle;
  LONG size = 0;
  DWORD sizeError = 0;
  DEVMODEW* in = nullptr;
  OwnedBlock out;
};

}  // namespace

HostInteger PrinterDocumentProperties(HostObject self, HostObject input, HostObject* output,
                                      HostBoolean prompt, HostObject parent) {
  PrinterData& printer = Printer(self);
  DocumentCall call(printer, input, output);
  // The size query's own failure as the driver gave it; -1 when only the block was missing.
  if (!call.Ready(printer)) return call.size <= 0 ? call.size : -1;
  DWORD mode = DM_OUT_BUFFER | (call.in ? DM_IN_BUFFER : 0) | (prompt ? DM_IN_PROMPT : 0);
  LONG result = DocumentPropertiesW(ParentWindow(parent), call.handle, call.Device(), call.Out(),
                                    call.in, mode);
  return call.Finish(printer, result, output, -1);
}

HostInteger PrinterAdvancedDocumentProperties(HostObject self, HostObject input, HostObject* output,
                                              HostObject parent) {
  PrinterData& printer = Printer(self);
  DocumentCall call(printer, input, output);
  if (!call.Ready(printer)) return 0;
  LONG result = AdvancedDocumentPropertiesW(ParentWindow(parent), call.handle, call.Device(),
                                            call.Out(), call.in);
  return call.Finish(printer, result, output, 0);
}

HostBoolean PrinterPropertiesDialog(HostObject self, HostObject parent) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  return ReportPrinterCall(printer, PrinterProperties(ParentWindow(parent), SpoolerHandle(printer)));
}

HostBoolean PrinterConfigurePort(HostObject self, HostString server, HostObject parent,
                                 HostString port) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  rbText serverText(server);
  rbText portText(port);
  auto* serverName = serverText.UTF16Length() > 0 ? const_cast<wchar_t*>(serverText.UTF16()) : nullptr;
  auto* portName = portText.UTF16Length() > 0 ? const_cast<wchar_t*>(portText.UTF16()) : nullptr;
  if (RaiseIfFailed({&serverText, &portText})) return false;
  return ReportPrinterCall(printer, ConfigurePortW(serverName, ParentWindow(parent), portName));
}

HostBoolean PrinterConnectDialog(HostObject self, HostObject parent) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  HANDLE connected = ConnectToPrinterDlg(ParentWindow(parent), 0);
  if (!connected) {
    PrinterCallFailed(printer, GetLastError());
    return false;
  }
  ClosePrinter(SpoolerHandle(printer));
  printer.Handle = HandleValue(connected);
  PrinterCallSucceeded(printer);
  return true;
}
