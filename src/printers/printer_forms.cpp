// The paper form methods of WindowsPrinterZRQ.
#include "printers/printer_forms.h"

#include <windows.h>
#include <winspool.h>

#include "bridge/exceptions.h"
#include "bridge/rb_text.h"
#include "bridge/values.h"
#include "bridge/windows_outcome.h"
#include "printers/page_format.h"
#include "printers/printer.h"
#include "printers/spooler_fetch.h"

namespace {

// Records of both levels begin alike; each level has its own record size and factory.
struct FormLevel {
  DWORD level;
  // The step between records in the array that EnumFormsW fills. With level 1 records of 32 bytes,
  // record 2 begins at byte 64; the other level's size would land in the middle of a record.
  size_t recordSize;
  HostObject (*make)(const BYTE* record);
};

HostObject MakeForm1(const BYTE* record) { return FormFromRecord1(reinterpret_cast<const FORM_INFO_1W*>(record)); }
HostObject MakeForm2(const BYTE* record) { return FormFromRecord2(reinterpret_cast<const FORM_INFO_2W*>(record)); }

constexpr FormLevel kLevel2{2, sizeof(FORM_INFO_2W), &MakeForm2};
constexpr FormLevel kLevel1{1, sizeof(FORM_INFO_1W), &MakeForm1};
static_assert(sizeof(void*) != 4 || (sizeof(FORM_INFO_1W) == 32 && sizeof(FORM_INFO_2W) == 56));

// The count comes back through the reference, beside the records. A second fetch overwrites it, so
// it belongs to the latest call.
SpoolerRecord FetchForms(PrinterData& printer, const FormLevel& level, DWORD& returned) {
  return FetchSpoolerRecord([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return EnumFormsW(SpoolerHandle(printer), level.level, buffer, size, needed, &returned);
  }, kLastErrorAsLeft);
}

SpoolerRecord FetchForm(PrinterData& printer, const wchar_t* name, const FormLevel& level) {
  return FetchSpoolerRecord([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return GetFormW(SpoolerHandle(printer), const_cast<wchar_t*>(name), level.level, buffer, size, needed);
  }, kLastErrorAsLeft);
}

// AddFormW and SetFormW: the nil check, the record, the call and its outcome.
template <typename Call>
Outcome<HostBoolean> StoreForm(HostObject form, FormCall kind, Call&& call) {
  if (!form) {
    RaiseHostException("NilObjectException", "form is nil");
    return kRaised;
  }
  FormRecordFromObject record(form, kind);
  if (record.Failed()) return kRaised;
  if (!record.Fits()) return kNotAttempted;
  return CallResult(call(record.Level(), record.Record()));
}

}  // namespace

Outcome<HostArray> PrinterGetForms(PrinterData& printer) {
  DWORD returned = 0;
  const FormLevel* level = &kLevel2;
  SpoolerRecord fetched = FetchForms(printer, *level, returned);
  if (fetched.failed == FetchStep::Size) {
    // Level 2 not served: level 1. A size query that fails there says why; one that gives a
    // size of 0 without an error finds no forms.
    level = &kLevel1;
    fetched = FetchForms(printer, *level, returned);
    if (fetched.failed == FetchStep::Size) {
      if (fetched.error) return EmptyPrinterList(WindowsError(fetched.error));
      HostArray none = NewObjectArray();
      return none ? Success(none) : ListResult(WhyNoArray(), none);
    }
  }
  if (!fetched) return EmptyPrinterList(FetchFailure(fetched));
  const BYTE* records = static_cast<const BYTE*>(fetched.block.Get());
  ListOutcome outcome = ListOutcome::Whole;
  HostArray forms = WholeObjectArray(returned, [&](size_t i) { return level->make(records + i * level->recordSize); }, outcome);
  return ListResult(outcome, forms);
}

Outcome<HostObject> PrinterGetForm(PrinterData& printer, HostString name) {
  if (!name) return kNotAttempted;
  rbText text(name);
  const wchar_t* wide = text.UTF16();
  if (RaiseIfFailed({&text})) return kRaised;
  const FormLevel* level = &kLevel2;
  SpoolerRecord fetched = FetchForm(printer, wide, *level);
  if (fetched.failed == FetchStep::Size) {
    level = &kLevel1;
    fetched = FetchForm(printer, wide, *level);
  }
  if (!fetched) return FetchFailure(fetched);
  return MadeResult(level->make(static_cast<const BYTE*>(fetched.block.Get())));
}

Outcome<HostBoolean> PrinterAddForm(PrinterData& printer, HostObject form) {
  return StoreForm(form, FormCall::Add, [&](DWORD level, BYTE* record) {
    return AddFormW(SpoolerHandle(printer), level, record);
  });
}

Outcome<HostBoolean> PrinterSetForm(PrinterData& printer, HostString name, HostObject form) {
  rbText text(name);
  const wchar_t* wide = text.UTF16();
  if (RaiseIfFailed({&text})) return kRaised;
  return StoreForm(form, FormCall::Set, [&](DWORD level, BYTE* record) {
    return SetFormW(SpoolerHandle(printer), const_cast<wchar_t*>(wide), level, record);
  });
}

Outcome<HostBoolean> PrinterDeleteForm(PrinterData& printer, HostString name) {
  if (!name) return kNotAttempted;
  rbText text(name);
  const wchar_t* wide = text.UTF16();
  if (RaiseIfFailed({&text})) return kRaised;
  return CallResult(DeleteFormW(SpoolerHandle(printer), const_cast<wchar_t*>(wide)));
}
