#include "printers/driver_dialogs.h"

#include <windows.h>
#include <winspool.h>

#include "bridge/rb_text.h"
#include "bridge/windows_outcome.h"
#include "devmode/device_mode.h"
#include "printers/driver_defaults.h"
#include "printers/printer.h"
#include "runtime/host_functions.h"

namespace {

// What both document-properties calls share: the old output dropped, a block of the driver's
// size for the output, the driver's answer, and the output handed to the caller whatever the
// answer was. call(device, out, in) makes the driver call. The driver's answer 0 (and for
// DocumentPropertiesW a negative one) is its failure. Without a size from the driver or a
// block of it there is no call: the driver would then only answer a size, which is no device
// mode. Without an object for the output the call failed: failure is what it then gives.
template <typename Call>
Outcome<HostInteger> DocumentCall(PrinterData& printer, HostObject input, HostObject* output, HostInteger failure,
                                  bool answersSize, Call&& call) {
  if (*output) REALUnlockObject(*output);
  *output = nullptr;
  rbText name(printer.PrinterName);
  const wchar_t* device = name.UTF16();
  if (RaiseIfFailed({&name})) return FailedWith(kRaised, failure);
  DriverDefaults driver(SpoolerHandle(printer), device);
  const Outcome<DEVMODEW*> room = driver.Room();
  if (room.ended != Ended::Succeeded)
    return FailedWith(FailureOf(room), answersSize && driver.Size() <= 0 ? HostInteger{driver.Size()} : failure);
  const LONG result = call(const_cast<wchar_t*>(device), room.value, static_cast<DEVMODEW*>(DeviceModePointer(input)));
  const Outcome<HostInteger> answer =
      result > 0 ? Success(HostInteger{result}) : FailedWith(LastWindowsError(), HostInteger{result});
  *output = DeviceModeAdoptBlock(driver.Release(), driver.Size());
  if (!*output) return FailedWith(kOutOfMemory, failure);
  return answer;
}

}  // namespace

// The size query's own failure is answered as the driver gave it.
Outcome<HostInteger> PrinterDocumentProperties(PrinterData& printer, HostObject input, HostObject* output,
                                               HostBoolean prompt, HostObject parent) {
  return DocumentCall(printer, input, output, -1, true, [&](wchar_t* device, DEVMODEW* out, DEVMODEW* in) {
    const DWORD mode = DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0) | (prompt ? DM_IN_PROMPT : 0);
    return DocumentPropertiesW(ParentWindow(parent), SpoolerHandle(printer), device, out, in, mode);
  });
}

Outcome<HostInteger> PrinterAdvancedDocumentProperties(PrinterData& printer, HostObject input, HostObject* output,
                                                       HostObject parent) {
  return DocumentCall(printer, input, output, 0, false, [&](wchar_t* device, DEVMODEW* out, DEVMODEW* in) {
    return AdvancedDocumentPropertiesW(ParentWindow(parent), SpoolerHandle(printer), device, out, in);
  });
}

Outcome<HostBoolean> PrinterPropertiesDialog(PrinterData& printer, HostObject parent) {
  return CallResult(PrinterProperties(ParentWindow(parent), SpoolerHandle(printer)));
}

Outcome<HostBoolean> PrinterConfigurePort(PrinterData&, HostString server, HostObject parent, HostString port) {
  rbText serverText(server);
  rbText portText(port);
  auto* serverName = serverText.UTF16Length() > 0 ? const_cast<wchar_t*>(serverText.UTF16()) : nullptr;
  auto* portName = portText.UTF16Length() > 0 ? const_cast<wchar_t*>(portText.UTF16()) : nullptr;
  if (RaiseIfFailed({&serverText, &portText})) return kRaised;
  return CallResult(ConfigurePortW(serverName, ParentWindow(parent), portName));
}

Outcome<HostBoolean> PrinterConnectDialog(PrinterData& printer, HostObject parent) {
  HANDLE connected = ConnectToPrinterDlg(ParentWindow(parent), 0);
  if (!connected) return LastWindowsError();
  ClosePrinter(SpoolerHandle(printer));
  printer.Handle = HandleValue(connected);
  return Success<HostBoolean>(true);
}
