#include "printers/printer_state.h"

#include <windows.h>
#include <winspool.h>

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

// Status and attributes of the level-2 record, handed to answer.
template <typename T, typename Answer>
Outcome<T> AskState(PrinterData& printer, Answer&& answer) {
  SpoolerRecord record = FetchPrinterRecord(SpoolerHandle(printer), 2);
  if (!record) return FetchFailure(record);
  const auto& info = *static_cast<const PRINTER_INFO_2W*>(record.block.Get());
  return answer(State{info.Status, info.Attributes});
}

template <typename Answer>
Outcome<HostBoolean> AskStateBit(PrinterData& printer, Answer&& answer) {
  return AskState<HostBoolean>(printer, [&](const State& s) { return Success<HostBoolean>(answer(s)); });
}

}  // namespace

HostString StatusWordsText(StatusWords (*words)(uint32_t), uint32_t bits) {
  const StatusWords text = words(bits);
  return TextFromBytes(text.text, static_cast<int64_t>(text.length), HostEncodingUTF8);
}

// "ready" at the least: no text is memory.
Outcome<HostString> PrinterStatusText(PrinterData& printer) {
  return AskState<HostString>(printer, [](const State& s) {
    return MadeResult(StatusWordsText(&PrinterStatusWords, s.status));
  });
}

Outcome<HostBoolean> PrinterIsOffline(PrinterData& printer) {
  return AskStateBit(printer, [](const State& s) { return StatusShowsOffline(s.status, s.attributes); });
}
Outcome<HostBoolean> PrinterIsPaused(PrinterData& printer) {
  return AskStateBit(printer, [](const State& s) { return StatusShowsPaused(s.status); });
}
Outcome<HostBoolean> PrinterNeedsAttention(PrinterData& printer) {
  return AskStateBit(printer, [](const State& s) { return StatusNeedsAttention(s.status); });
}

Outcome<HostString> PrinterDatatypesText(PrinterData& printer) {
  const Datatypes list = PrinterDatatypes(SpoolerHandle(printer));
  if (!list.read) return list.OutOfMemory() ? kOutOfMemory : WindowsError(list.error);
  bool failed = false;
  HostString text = BuildTwoPassText<wchar_t>(HostEncodingUTF16, failed, [&](TextSink<wchar_t>& out) {
    WriteDatatypeNames(list, out);
    return true;
  });
  return failed ? FailedWith(kOutOfMemory, text) : Success(text);
}
