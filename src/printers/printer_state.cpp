#include "printers/printer_state.h"

#include <windows.h>
#include <winspool.h>

#include <optional>

#include "bridge/encodings.h"
#include "bridge/string_builders.h"
#include "printers/print_processor.h"
#include "printers/printer.h"
#include "printers/spooler_fetch.h"
#include "printers/status_words.h"

namespace {

struct State {
  uint32_t status;
  uint32_t attributes;
};

// Status and attributes of the level-2 record; none after a failure, which is reported.
std::optional<State> ReadState(PrinterData& printer) {
  BeginPrinterCall(printer);
  SpoolerRecord record = FetchPrinterRecord(SpoolerHandle(printer), 2);
  if (!record) {
    if (record.failed != FetchStep::Memory) PrinterCallFailed(printer, record.error);
    return std::nullopt;
  }
  PrinterCallSucceeded(printer);
  const auto& info = *static_cast<const PRINTER_INFO_2W*>(record.block.Get());
  return State{info.Status, info.Attributes};
}

template <typename Answer>
HostBoolean AskState(HostObject self, Answer answer) {
  std::optional<State> state = ReadState(Printer(self));
  return state && answer(*state);
}

}  // namespace

HostString StatusWordsText(StatusWords (*words)(uint32_t), uint32_t bits) {
  const StatusWords text = words(bits);
  return TextFromBytes(text.text, static_cast<int64_t>(text.length), HostEncodingUTF8);
}

HostString PrinterStatusText(HostObject self) {
  PrinterData& printer = Printer(self);
  std::optional<State> state = ReadState(printer);
  if (!state) return nullptr;
  HostString text = StatusWordsText(&PrinterStatusWords, state->status);
  if (!text) PrinterCallFailed(printer, ERROR_NOT_ENOUGH_MEMORY);  // "ready" at the least
  return text;
}

HostBoolean PrinterIsOffline(HostObject self) {
  return AskState(self, [](const State& s) { return StatusShowsOffline(s.status, s.attributes); });
}
HostBoolean PrinterIsPaused(HostObject self) {
  return AskState(self, [](const State& s) { return StatusShowsPaused(s.status); });
}
HostBoolean PrinterNeedsAttention(HostObject self) {
  return AskState(self, [](const State& s) { return StatusNeedsAttention(s.status); });
}

HostString PrinterDatatypesText(HostObject self) {
  PrinterData& printer = Printer(self);
  BeginPrinterCall(printer);
  const Datatypes list = PrinterDatatypes(SpoolerHandle(printer));
  if (!list.read) {
    if (list.error) PrinterCallFailed(printer, list.error);
    return nullptr;
  }
  bool failed = false;
  HostString text = BuildTwoPassText<wchar_t>(HostEncodingUTF16, failed, [&](TextSink<wchar_t>& out) {
    WriteDatatypeNames(list, out);
    return true;
  });
  ReportPrinterList(printer, !failed);
  return text;
}
