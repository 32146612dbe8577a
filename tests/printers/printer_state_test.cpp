// The state of a printer in words and its datatypes. Wine reports every queue as ready and lists
// no datatypes: that is tested for real; every other state and the datatype list are patched in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/printer_fixture.h"
#include "support/members.h"

using ::testing::ElementsAre;

namespace {

// Checks how a printer's status and attribute bits become words and yes/no answers, and how its
// datatypes are joined into one text. Wine's real queues are asked first; then a listed printer
// gets its bits set one by one, and an open printer is answered by a patched GetPrinterW. The
// patched functions take their answers through global pointers to a local of the running test, so
// a pointer must be set before the first patched call and cleared before that local is gone.
constexpr auto& kLocalPrinters = member::printer_info::LocalPrinters;

class PrinterState : public RawCapTest {
 protected:
  bool Ask(const char* declaration) { return Host().Call<HostBoolean>(printer_, declaration) != 0; }
};

TEST_F(PrinterState, WineQueuesAreReadyInWords) {
  EXPECT_EQ(TakeText(Host().Call<HostString>(printer_, member::printer::StatusText)), "ready");
  EXPECT_EQ(LastError(), 0);
  for (const char* question : {member::printer::IsOffline, member::printer::IsPaused, member::printer::NeedsAttention}) {
    EXPECT_FALSE(Ask(question)) << question;
    EXPECT_EQ(LastError(), 0) << question;
  }
  HostArray list = Host().CallShared<HostArray>("WindowsPrinterInfoZRQ", kLocalPrinters);
  const auto& items = Host().Values().LiveArray(list, "test")->items;
  // Without this the loop below would pass on an empty list and prove nothing.
  ASSERT_GE(items.size(), 2u);
  for (HostObject info : items) {
    EXPECT_EQ(StringProperty(info, "StatusText"), "ready");
    for (const char* name : {"IsOffline", "IsPaused", "NeedsAttention"}) EXPECT_FALSE(Host().Get<HostBoolean>(info, name));
  }
  Host().Drop(list);
}

TEST_F(PrinterState, ListedStateFollowsEveryStatusAndAttributeBit) {
  HostArray list = Host().CallShared<HostArray>("WindowsPrinterInfoZRQ", kLocalPrinters);
  const auto& items = Host().Values().LiveArray(list, "test")->items;
  ASSERT_FALSE(items.empty());
  // The object belongs to the list, so it is not dropped by itself and must not be used after the
  // list is dropped.
  HostObject info = items[0];
  const DWORD attention[] = {PRINTER_STATUS_PAPER_OUT, PRINTER_STATUS_PAPER_JAM, PRINTER_STATUS_PAPER_PROBLEM,
                             PRINTER_STATUS_NO_TONER, PRINTER_STATUS_DOOR_OPEN, PRINTER_STATUS_OUTPUT_BIN_FULL,
                             PRINTER_STATUS_USER_INTERVENTION, PRINTER_STATUS_ERROR};
  for (int shift = 0; shift < 32; ++shift) {
    const DWORD bit = DWORD{1} << shift;
    Host().Set<HostInteger>(info, "Status", static_cast<HostInteger>(bit));
    Host().Set<HostInteger>(info, "AttributeFlags", 0);
    EXPECT_EQ(Host().Get<HostBoolean>(info, "IsOffline") != 0, bit == PRINTER_STATUS_OFFLINE) << bit;
    EXPECT_EQ(Host().Get<HostBoolean>(info, "IsPaused") != 0, bit == PRINTER_STATUS_PAUSED) << bit;
    // The count is 1 for a bit in the attention list and 0 for the others. Offline, paused and low
    // toner are therefore expected not to ask for attention.
    EXPECT_EQ(Host().Get<HostBoolean>(info, "NeedsAttention") != 0,
              std::count(std::begin(attention), std::end(attention), bit) == 1) << bit;
    const std::optional<std::string> words = StringProperty(info, "StatusText");
    ASSERT_TRUE(words.has_value());
    // Even a bit without a name must give some text, or an unknown state would pass for ready. A
    // comma separates several states, so a single bit must not produce one.
    EXPECT_NE(*words, "ready");
    EXPECT_EQ(words->find(','), std::string::npos) << *words;
    // Windows marks a queue set to work offline by its attribute, not by a status bit.
    Host().Set<HostInteger>(info, "Status", 0);
    Host().Set<HostInteger>(info, "AttributeFlags", static_cast<HostInteger>(bit));
    EXPECT_EQ(Host().Get<HostBoolean>(info, "IsOffline") != 0, bit == PRINTER_ATTRIBUTE_WORK_OFFLINE) << bit;
    // The words follow the status alone. With the work-offline attribute set, IsOffline is true
    // while the text still says "ready".
    EXPECT_EQ(StringProperty(info, "StatusText"), "ready");
  }
  Host().Set<HostInteger>(info, "Status", static_cast<HostInteger>(PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_OFFLINE | 0x80000000u));
  // Known states come first, here paper out (0x10) before offline (0x80), and the bit without a
  // name follows in hex instead of being left out.
  EXPECT_EQ(StringProperty(info, "StatusText"), "paper out, offline, 0x80000000");
  Host().Drop(list);
}

// GetPrinterW at level 2 answers with a record of this state.
struct PatchedState {
  DWORD status = 0, attributes = 0;
  BOOL fails = FALSE;
};
PatchedState* patchedState = nullptr;

BOOL WINAPI GetPrinterWithState(HANDLE, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  // Asking at a level other than 2 is answered like a failure, so a member that fetched a
  // different record would show up as an error in the cases below.
  if (patchedState->fails || level != 2) {
    *needed = 0;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return AnswerPrinterState(patchedState->status, patchedState->attributes, buffer, size, needed);
}

TEST_F(PrinterState, PatchedOpenPrinterAnswersFromItsFreshRecord) {
  PatchedState state;
  patchedState = &state;
  Host().PatchImport("winspool.drv", "GetPrinterW", reinterpret_cast<void*>(&GetPrinterWithState));
  struct Case {
    DWORD status, attributes;
    const char* words;
    bool offline, paused, attention;
  };
  // The second row is offline by attribute only, the third by status only. The last one mixes a
  // named state with an unknown bit, which must show in the text without affecting the answers.
  const Case cases[] = {
      {0, 0, "ready", false, false, false},
      {0, PRINTER_ATTRIBUTE_WORK_OFFLINE, "ready", true, false, false},
      {PRINTER_STATUS_OFFLINE, 0, "offline", true, false, false},
      {PRINTER_STATUS_PAUSED | PRINTER_STATUS_TONER_LOW, 0, "paused, toner low", false, true, false},
      {PRINTER_STATUS_DOOR_OPEN | 0x10000000, 0, "door open, 0x10000000", false, false, true},
  };
  for (const Case& c : cases) {
    state.status = c.status;
    state.attributes = c.attributes;
    EXPECT_EQ(TakeText(Host().Call<HostString>(printer_, member::printer::StatusText)), c.words);
    EXPECT_EQ(Ask(member::printer::IsOffline), c.offline) << c.words;
    EXPECT_EQ(Ask(member::printer::IsPaused), c.paused) << c.words;
    EXPECT_EQ(Ask(member::printer::NeedsAttention), c.attention) << c.words;
    EXPECT_EQ(LastError(), 0);
  }
  state.fails = TRUE;
  EXPECT_EQ(Host().Call<HostString>(printer_, member::printer::StatusText), nullptr);
  // A False from the questions looks the same whether the printer is fine or cannot be asked; this
  // code is what tells the two apart.
  EXPECT_EQ(LastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(Ask(member::printer::IsOffline));
  EXPECT_EQ(LastError(), ERROR_INVALID_HANDLE);
  // The state is a local of this test, so the global must not keep pointing to it.
  patchedState = nullptr;
}

TEST_F(PrinterState, WineListsNoDatatypesAndSaysSo) {
  // Wine fails EnumPrintProcessorDatatypesW without a code: not a success with no datatypes.
  EXPECT_EQ(Host().Call<HostString>(printer_, member::printer::Datatypes), nullptr);
  // As Wine gives no code, the member has to report one of its own, so that the nil is not taken
  // for an empty list.
  EXPECT_EQ(LastError(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(LasterrorMessage(printer_), SystemText(ERROR_NOT_SUPPORTED));
}

// EnumPrintProcessorDatatypesW lists these for the print processor it is asked about.
struct DatatypeList {
  std::vector<const wchar_t*> names;
  // Joins the list right after the first size query, before the fetch.
  const wchar_t* arriving = nullptr;
  std::vector<std::wstring> processors;  // asked for
  std::vector<bool> serverGiven;
};
DatatypeList* datatypeList = nullptr;

BOOL WINAPI EnumDatatypesListed(LPWSTR server, LPWSTR processor, DWORD level, LPBYTE buffer, DWORD size,
                                LPDWORD needed, LPDWORD returned) {
  datatypeList->processors.push_back(processor ? processor : L"(null)");
  datatypeList->serverGiven.push_back(server != nullptr);
  if (level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  const BOOL answer = AnswerDatatypes(datatypeList->names, buffer, size, needed, returned);
  // Added only after the size query was answered, so the caller allocates for two names and then
  // meets three. The exchange empties arriving, which makes this happen once and lets the next
  // attempt succeed.
  if (!buffer && datatypeList->arriving) datatypeList->names.push_back(std::exchange(datatypeList->arriving, nullptr));
  return answer;
}

TEST_F(PrinterState, PatchedDatatypesOfThePrintersOwnProcessor) {
  // A datatype that a newly installed print processor component adds between the two calls.
  DatatypeList list{{L"RAW", L"NT EMF 1.008"}, L"XPS_PASS", {}, {}};
  datatypeList = &list;
  Host().PatchImport("winspool.drv", "EnumPrintProcessorDatatypesW", reinterpret_cast<void*>(&EnumDatatypesListed));
  EXPECT_EQ(TakeText(Host().Call<HostString>(printer_, member::printer::Datatypes)), "RAW, NT EMF 1.008, XPS_PASS");
  EXPECT_EQ(LastError(), 0);
  // Wine's record names the print processor WinPrint, on the local server.
  EXPECT_THAT(list.processors, ElementsAre(L"WinPrint", L"WinPrint", L"WinPrint"));
  EXPECT_THAT(list.serverGiven, ElementsAre(false, false, false));
  datatypeList = nullptr;
  // Counts the buffer that turned out too small as well: it has to be freed before or after the
  // retry.
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

}  // namespace
