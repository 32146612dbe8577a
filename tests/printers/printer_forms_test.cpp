// The form methods of WindowsPrinterZRQ against Wine's real table of built-in forms. Wine stores
// no added form and refuses changes: the records that adding and changing send are seen by
// patching the spooler's imports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/page_format_test.h"
#include "support/members.h"

using ::testing::Values;

namespace {

constexpr char kClass[] = "WindowsPageFormatZRQ";
constexpr auto& kGetForms = member::printer::GetPrinterFormats;
constexpr auto& kGetForm = member::printer::GetForm;
constexpr auto& kAddForm = member::printer::AddForm;
constexpr auto& kSetForm = member::printer::SetForm;
constexpr auto& kDeleteForm = member::printer::DeleteForm;

// A record as the spooler was handed it, its texts copied; none for a null pointer.
struct SentForm {
  DWORD level = 0;
  std::optional<std::string> name;  // SetFormW's name argument
  DWORD flags = 0;
  // Only formName exists at level 1. The other three stay empty there because Capture does not
  // read them.
  std::optional<std::string> formName, keyword, muiDll, displayName;
  SIZEL size{};
  RECTL area{};
  DWORD stringType = 0, resourceId = 0;
  LANGID langId = 0;
};

// Keeping null apart from an empty text lets a test tell a field that was not sent from one sent
// as "".
std::optional<std::string> Copy(const wchar_t* text) {
  return text ? std::optional<std::string>(Utf8(text)) : std::nullopt;
}

// Everything is copied while the spooler call is running, since the record and its texts belong to
// the caller and need not outlive the call.
SentForm Capture(DWORD level, const BYTE* record) {
  SentForm sent;
  sent.level = level;
  // FORM_INFO_2W starts with the same fields in the same order as FORM_INFO_1W, so the common part
  // can be read this way at either level.
  const auto& r1 = *reinterpret_cast<const FORM_INFO_1W*>(record);
  sent.flags = r1.Flags;
  sent.formName = Copy(r1.pName);
  sent.size = r1.Size;
  sent.area = r1.ImageableArea;
  // A level-1 record ends after the area; reading the fields below from it would run past its end.
  if (level == 2) {
    const auto& r2 = *reinterpret_cast<const FORM_INFO_2W*>(record);
    // The keyword is an 8-bit string even in the wide record, so it cannot go through Copy.
    sent.keyword = r2.pKeyword ? std::optional<std::string>(r2.pKeyword) : std::nullopt;
    sent.stringType = r2.StringType;
    sent.muiDll = Copy(r2.pMuiDll);
    sent.resourceId = r2.dwResourceId;
    sent.displayName = Copy(r2.pDisplayName);
    sent.langId = r2.wLangId;
  }
  return sent;
}

// What the patched spooler functions saw, and what they answer.
struct FormSpooler {
  std::vector<SentForm> sent;
  std::vector<std::string> deleted;
  BOOL answer = TRUE;
  DWORD error = 0;
  // The error is set on success as well, so a stale code of the thread cannot be taken for this
  // call's answer.
  BOOL Answer() {
    SetLastError(error);
    return answer;
  }
};
// The Windows signatures have no room for a context argument, so the replacements reach the
// recorder through this pointer. PatchSpooler sets it and TearDown clears it; it must be set
// whenever one of them runs.
FormSpooler* spooler = nullptr;

BOOL WINAPI AddFormCapture(HANDLE, DWORD level, LPBYTE record) {
  spooler->sent.push_back(Capture(level, record));
  return spooler->Answer();
}
BOOL WINAPI SetFormCapture(HANDLE, LPWSTR name, DWORD level, LPBYTE record) {
  spooler->sent.push_back(Capture(level, record));
  // Capture knows the record only. The name argument, which says which form to change, is added to
  // the entry just pushed.
  spooler->sent.back().name = Copy(name);
  return spooler->Answer();
}
BOOL WINAPI DeleteFormCapture(HANDLE, LPWSTR name) {
  // The name is copied because the caller's buffer may be gone when the test looks at the list.
  spooler->deleted.push_back(Utf8(name));
  return spooler->Answer();
}

// The spooler's own level-2 records, read directly.
std::vector<BYTE> WineForms(DWORD& count) {
  HANDLE printer = nullptr;
  // OpenPrinterW takes a non-const pointer, hence an array and not a literal.
  wchar_t name[] = L"PDF";
  std::vector<BYTE> records;
  // On this path count is not written: the tests start it at 0, which agrees with the empty
  // result.
  if (!OpenPrinterW(name, &printer, nullptr)) return records;
  DWORD needed = 0;
  // This call is expected to fail: it only asks for the number of bytes, so its result is not
  // looked at.
  EnumFormsW(printer, 2, nullptr, 0, &needed, &count);
  records.resize(needed);
  if (!EnumFormsW(printer, 2, records.data(), needed, &needed, &count)) records.clear();
  ClosePrinter(printer);
  // The pName and other pointers inside the records point into this same block. Returning the
  // vector keeps the block in place, but the caller must keep the vector alive as long as it reads
  // a record, and a copy of it would still point into the first one.
  return records;
}

// Each test works on one printer object for the PDF queue. The helpers call its form methods
// through the host and own the strings they make, while a form or list that is returned belongs to
// the test, which drops it. By default the calls reach Wine; after PatchSpooler, adding, changing
// and deleting end in the recorder.
class PrinterForms : public PageFormatTest {
 protected:
  void SetUp() override {
    PageFormatTest::SetUp();
    printer_ = NewPrinter("PDF");
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    Host().Drop(printer_);
    // patched_ dies with the fixture, so the global pointer must not keep its address.
    spooler = nullptr;
    PageFormatTest::TearDown();
  }
  // Sends the calls that store or delete forms to FormSpooler instead of Wine's stubs.
  FormSpooler& PatchSpooler() {
    // The pointer is set before the imports are replaced, so that no replacement can run without a
    // recorder.
    spooler = &patched_;
    Host().PatchImport("winspool.drv", "AddFormW", reinterpret_cast<void*>(&AddFormCapture));
    Host().PatchImport("winspool.drv", "SetFormW", reinterpret_cast<void*>(&SetFormCapture));
    Host().PatchImport("winspool.drv", "DeleteFormW", reinterpret_cast<void*>(&DeleteFormCapture));
    return patched_;
  }
  // This is the status kept in the printer object, not the thread's GetLastError, which later
  // calls may overwrite.
  int32_t LastError() { return Get(printer_, "Lasterror"); }
  // A null name is passed on as a nil string, which is how the tests reach the method's nil path.
  HostObject GetForm(const char* name) {
    HostString s = name ? Text(name) : nullptr;
    HostObject form = Host().Call<HostObject>(printer_, kGetForm, s);
    Host().Drop(s);
    return form;
  }
  bool SetForm(const char* name, HostObject form) {
    HostString s = Text(name);
    bool ok = Host().Call<HostBoolean>(printer_, kSetForm, s, form) != 0;
    Host().Drop(s);
    return ok;
  }
  bool AddForm(HostObject form) { return Host().Call<HostBoolean>(printer_, kAddForm, form) != 0; }
  void SetText(HostObject form, const char* field, const char* text) {
    HostString s = Text(text);
    Host().Set<HostString>(form, field, s);
    // Only the test's reference is given up; the form goes on using the text.
    Host().Drop(s);
  }

  // A missing text and an empty one count as equal here, so tests that care about nil check for it
  // themselves. Width and height are not in the record and are derived from the edges: left 1000
  // and right 39000 must give width 38000.
  void ExpectFormIs(HostObject form, const FORM_INFO_2W& r) {
    EXPECT_EQ(Get(form, "Mode"), 2);
    EXPECT_EQ(StringProperty(form, "Name").value_or(""), Utf8(r.pName));
    EXPECT_EQ(Get(form, "Flags"), static_cast<int32_t>(r.Flags));
    EXPECT_EQ(Get(form, "SizeWidth"), r.Size.cx);
    EXPECT_EQ(Get(form, "SizeHeight"), r.Size.cy);
    EXPECT_THAT(Area(form),
                ::testing::ElementsAre(r.ImageableArea.left, r.ImageableArea.top,
                                       r.ImageableArea.right - r.ImageableArea.left,
                                       r.ImageableArea.bottom - r.ImageableArea.top, r.ImageableArea.right,
                                       r.ImageableArea.bottom));
    EXPECT_EQ(StringProperty(form, "Keyword").value_or(""), r.pKeyword ? r.pKeyword : "");
    EXPECT_EQ(Get(form, "StringType"), static_cast<int32_t>(r.StringType));
    EXPECT_EQ(StringProperty(form, "MuiDll").value_or(""), Utf8(r.pMuiDll));
    EXPECT_EQ(Get(form, "ResourceId"), static_cast<int32_t>(r.dwResourceId));
    EXPECT_EQ(StringProperty(form, "DisplayName").value_or(""), Utf8(r.pDisplayName));
    EXPECT_EQ(Get(form, "LangId"), static_cast<int32_t>(r.wLangId));
  }

  HostObject printer_ = nullptr;
  // Googletest makes a new fixture for each test, so the recorded calls start empty every time.
  FormSpooler patched_;
};

TEST_F(PrinterForms, ListsWinesBuiltInFormsAtLevelTwo) {
  DWORD count = 0;
  const std::vector<BYTE> records = WineForms(count);
  // If the direct read fails the count is 0, and the comparison below would have nothing to
  // compare. The fixed number also ties the test to the size of Wine's table.
  ASSERT_EQ(count, 116u);
  HostArray forms = Host().Call<HostArray>(printer_, kGetForms);
  EXPECT_EQ(LastError(), 0);
  auto* live = Host().Values().LiveArray(forms, "test");
  ASSERT_NE(live, nullptr);
  // This must stop the test on a mismatch, because the loop indexes the items by Wine's count.
  ASSERT_EQ(live->items.size(), count);
  const auto* wine = reinterpret_cast<const FORM_INFO_2W*>(records.data());
  for (DWORD i = 0; i < count; ++i) {
    SCOPED_TRACE(Utf8(wine[i].pName));
    ExpectFormIs(live->items[i], wine[i]);
  }
  // Dropping the list is enough; its items were only borrowed and are not dropped one by one.
  Host().Drop(forms);
}

TEST_F(PrinterForms, GetsOneFormByItsName) {
  DWORD count = 0;
  const std::vector<BYTE> records = WineForms(count);
  const auto* wine = reinterpret_cast<const FORM_INFO_2W*>(records.data());
  // This points into records, which therefore has to stay alive until the comparison is done.
  const FORM_INFO_2W* a4 = nullptr;
  for (DWORD i = 0; i < count; ++i)
    if (Utf8(wine[i].pName) == "A4") a4 = &wine[i];
  ASSERT_NE(a4, nullptr);
  HostObject form = GetForm("A4");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(LastError(), 0);
  ExpectFormIs(form, *a4);
  // Form sizes are in thousandths of a millimetre: 210000 is A4's width of 210 mm.
  EXPECT_EQ(Get(form, "SizeWidth"), 210000);
  Host().Drop(form);
}

// A form whose DWORDs lie from 2^31 on (Wine's are small). As for the job: the 64-bit Integer
// holds the whole value, the 32-bit one its bits (negative).
ImportPatch* highFormPatch = nullptr;
// The position in this table is the argument of HighFormNumber, so the patched function and the
// test agree on a value only while both walk the same table.
const std::pair<const char*, DWORD FORM_INFO_2W::*> kFormNumbers[] = {
    {"Flags", &FORM_INFO_2W::Flags}, {"StringType", &FORM_INFO_2W::StringType},
    {"ResourceId", &FORM_INFO_2W::dwResourceId}};
// Each field gets its own value, so swapped fields would show: Flags 0xFFFFFFFF, StringType
// 0x80000001, ResourceId 0x80000002. As signed 32-bit numbers all three are negative.
DWORD HighFormNumber(size_t field) { return field == 0 ? 0xFFFFFFFF : 0x80000000 + static_cast<DWORD>(field); }
BOOL WINAPI GetFormWithHighNumbers(HANDLE printer, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size,
                                   LPDWORD needed) {
  // Wine fills the record first; the numbers are then overwritten in place, which leaves the name
  // and the other pointers intact.
  const BOOL ok = highFormPatch->OriginalAs<decltype(&GetFormW)>()(printer, name, level, buffer, size, needed);
  // The size query has no buffer to write to, and a level-1 record has no StringType or
  // ResourceId.
  if (ok && buffer && level == 2)
    for (size_t f = 0; f < std::size(kFormNumbers); ++f)
      reinterpret_cast<FORM_INFO_2W*>(buffer)->*kFormNumbers[f].second = HighFormNumber(f);
  return ok;
}

TEST_F(PrinterForms, PatchedNumbersFromTwoToThe31OnKeepTheirValue) {
  // The returned patch gives access to the real function, which the replacement calls, so the
  // pointer must be stored before the first GetForm.
  highFormPatch = &Host().PatchImport("winspool.drv", "GetFormW", reinterpret_cast<void*>(&GetFormWithHighNumbers));
  HostObject form = GetForm("A4");
  ASSERT_NE(form, nullptr);
  for (size_t f = 0; f < std::size(kFormNumbers); ++f)
    EXPECT_EQ(Host().Get<HostInteger>(form, kFormNumbers[f].first), DwordValue(HighFormNumber(f)))
        << kFormNumbers[f].first;
  Host().Drop(form);
  highFormPatch = nullptr;
}

// Wine's forms as if a form were added between the size query and the fetch: the first call
// with a buffer is refused with a larger size (and a count that must not be read); then Wine answers.
struct GrowingForms {
  bool grown = false;
  // One entry for each call, in order, with 0 standing for a call without a buffer, that is the
  // size query.
  std::vector<DWORD> bufferSizes;
  ImportPatch* enumForms = nullptr;
  ImportPatch* getForm = nullptr;
  // Whether this call is the one refused.
  bool Refuses(LPBYTE buffer, DWORD size, LPDWORD needed) {
    bufferSizes.push_back(buffer ? size : 0);
    // A size query always goes through, and so does every call after the one refusal. A caller
    // that retries therefore ends, and one that gives up after the first refusal fails the test.
    if (!buffer || grown) return false;
    grown = true;
    *needed = size + 64;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return true;
  }
};
// This points to a local of the running test, which has to clear it before it returns.
GrowingForms* growingForms = nullptr;

BOOL WINAPI EnumFormsGrowing(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned) {
  if (growingForms->Refuses(buffer, size, needed)) {
    *returned = 500;
    return FALSE;
  }
  // The original is taken from this function's own patch, as calling EnumFormsW through a replaced
  // import would come back here.
  return growingForms->enumForms->OriginalAs<decltype(&EnumFormsW)>()(printer, level, buffer, size, needed, returned);
}
BOOL WINAPI GetFormGrowing(HANDLE printer, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  if (growingForms->Refuses(buffer, size, needed)) return FALSE;
  return growingForms->getForm->OriginalAs<decltype(&GetFormW)>()(printer, name, level, buffer, size, needed);
}

TEST_F(PrinterForms, PatchedFormsThatGrowBetweenTheCallsAreAskedForAgain) {
  DWORD count = 0;
  // The expected records are read before the imports are replaced, so this read adds nothing to
  // bufferSizes.
  const std::vector<BYTE> records = WineForms(count);
  const auto* wine = reinterpret_cast<const FORM_INFO_2W*>(records.data());
  GrowingForms growth;
  growingForms = &growth;
  growth.enumForms = &Host().PatchImport("winspool.drv", "EnumFormsW", reinterpret_cast<void*>(&EnumFormsGrowing));
  growth.getForm = &Host().PatchImport("winspool.drv", "GetFormW", reinterpret_cast<void*>(&GetFormGrowing));
  HostArray forms = Host().Call<HostArray>(printer_, kGetForms);
  EXPECT_EQ(LastError(), 0);
  auto* live = Host().Values().LiveArray(forms, "test");
  ASSERT_EQ(live->items.size(), count);
  // Steps of 23 take indexes 0, 23, 46, 69, 92 and 115, so both the first and the last of the 116
  // forms are compared.
  for (DWORD i = 0; i < count; i += 23) ExpectFormIs(live->items[i], wine[i]);
  Host().Drop(forms);
  // The three calls are the size query, the refused fetch and the fetch that succeeds. The last
  // must use the size the refusal asked for, 64 bytes more than before, and not a newly guessed
  // one.
  ASSERT_EQ(growth.bufferSizes.size(), 3u);
  EXPECT_EQ(growth.bufferSizes[2], growth.bufferSizes[1] + 64);
  // Resetting the flag arms one more refusal, this time for GetFormW.
  growth.grown = false;
  growth.bufferSizes.clear();
  HostObject form = GetForm(Utf8(wine[0].pName).c_str());
  ASSERT_NE(form, nullptr);
  ExpectFormIs(form, wine[0]);
  Host().Drop(form);
  ASSERT_EQ(growth.bufferSizes.size(), 3u);
  EXPECT_EQ(growth.bufferSizes[2], growth.bufferSizes[1] + 64);
  growingForms = nullptr;
  // The buffer that was refused has to be freed as well as the one that replaced it.
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

TEST_F(PrinterForms, UnknownOrNilNameGivesNil) {
  // Names are case-sensitive.
  for (const char* name : {"a4", "No such form ZRQ"}) {
    EXPECT_EQ(GetForm(name), nullptr) << name;
    EXPECT_EQ(LastError(), ERROR_INVALID_FORM_NAME) << name;
    EXPECT_TRUE(StringProperty(printer_, "LasterrorMessage").has_value()) << name;
  }
  // A nil name is told apart from a name the spooler does not know: the status is -1 and there is
  // no system text. The failures above left a text behind, so this also shows that it is cleared.
  EXPECT_EQ(GetForm(nullptr), nullptr);
  EXPECT_EQ(LastError(), -1);
  EXPECT_EQ(StringProperty(printer_, "LasterrorMessage"), std::nullopt);
}

TEST_F(PrinterForms, WinesStubsAnswerThroughTheStatus) {
  HostObject form = Host().New(kClass);
  SetText(form, "Name", "ZRQ form");
  // Wine stores nothing but says it did; it refuses every change.
  EXPECT_TRUE(AddForm(form));
  EXPECT_EQ(LastError(), 0);
  EXPECT_FALSE(SetForm("ZRQ form", form));
  // The value -1 stands for a missing argument. Any other code shows that the refusal came from
  // the spooler, and which code Wine picks is left open.
  EXPECT_NE(LastError(), -1);
  HostString name = Text("ZRQ form");
  EXPECT_TRUE(Host().Call<HostBoolean>(printer_, kDeleteForm, name));
  EXPECT_EQ(LastError(), 0);
  Host().Drop(name);
  Host().Drop(form);
}

// The level follows the form's Mode: a new object has 0 and goes out as level 1, while A4 was read
// at level 2 and goes back at that level with its additional fields.
TEST_F(PrinterForms, PatchedAddFormSendsLevelOneForANewObjectAndTwoForAListedOne) {
  FormSpooler& sent = PatchSpooler();
  HostObject fresh = Host().New(kClass);
  Set(fresh, "Flags", 0);
  Set(fresh, "SizeWidth", 100000);
  Set(fresh, "SizeHeight", 150000);
  Set(fresh, "ImageableAreaLeft", 1000);
  Set(fresh, "ImageableAreaTop", 2000);
  Set(fresh, "ImageableAreaWidth", 98000);
  Set(fresh, "ImageableAreaHeight", 146000);
  EXPECT_TRUE(AddForm(fresh));
  HostObject a4 = GetForm("A4");
  ASSERT_NE(a4, nullptr);
  EXPECT_TRUE(AddForm(a4));
  ASSERT_EQ(sent.sent.size(), 2u);
  const SentForm& first = sent.sent[0];
  EXPECT_EQ(first.level, 1u);
  EXPECT_EQ(first.formName, "");  // a nil name goes as an empty text
  EXPECT_EQ(first.size.cx, 100000);
  EXPECT_EQ(first.size.cy, 150000);
  EXPECT_EQ(first.area.left, 1000);
  EXPECT_EQ(first.area.top, 2000);
  // The record holds edges, not sizes: 1000 + 98000 = 99000, and below it 2000 + 146000 = 148000.
  EXPECT_EQ(first.area.right, 99000);
  EXPECT_EQ(first.area.bottom, 148000);
  EXPECT_EQ(sent.sent[1].level, 2u);
  EXPECT_EQ(sent.sent[1].formName, "A4");
  Host().Drop(fresh);
  Host().Drop(a4);
}

// Two names travel with the call: the argument picks the form to change and the record carries the
// name it is to have. Mixing them up would make renaming impossible.
TEST_F(PrinterForms, PatchedSetFormNamesTheOldFormAndSendsTheNewName) {
  FormSpooler& sent = PatchSpooler();
  HostObject form = Host().New(kClass);
  SetText(form, "Name", "New");
  EXPECT_TRUE(SetForm("Old", form));
  ASSERT_EQ(sent.sent.size(), 1u);
  EXPECT_EQ(sent.sent[0].name, "Old");
  EXPECT_EQ(sent.sent[0].formName, "New");
  Host().Drop(form);
}

TEST_F(PrinterForms, PatchedFailuresGiveTheSpoolersCode) {
  FormSpooler& sent = PatchSpooler();
  sent.answer = FALSE;
  // A code other than 0 has to be paired with the FALSE answer, since Answer sets whatever is
  // stored here.
  sent.error = ERROR_ACCESS_DENIED;
  HostObject form = Host().New(kClass);
  EXPECT_FALSE(AddForm(form));
  EXPECT_EQ(LastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(StringProperty(printer_, "LasterrorMessage").has_value());
  EXPECT_FALSE(SetForm("Old", form));
  EXPECT_EQ(LastError(), ERROR_ACCESS_DENIED);
  Host().Drop(form);
}

TEST_F(PrinterForms, NilFormRaisesAndNilNameDeletesNothing) {
  FormSpooler& sent = PatchSpooler();
  EXPECT_FALSE(AddForm(nullptr));
  // The exception is taken before the next call, so that the second one is seen by itself.
  auto raised = Host().TakeException();
  ASSERT_TRUE(raised.has_value());
  EXPECT_EQ(raised->className, "NilObjectException");
  EXPECT_EQ(raised->message, "form is nil");
  EXPECT_FALSE(SetForm("Old", nullptr));
  raised = Host().TakeException();
  ASSERT_TRUE(raised.has_value());
  EXPECT_EQ(raised->message, "form is nil");
  // A nil form has to be caught before the spooler is called, not only reported afterwards.
  EXPECT_TRUE(sent.sent.empty());

  // Unlike a nil form, a nil name raises nothing: the method gives false and the status -1.
  EXPECT_FALSE(Host().Call<HostBoolean>(printer_, kDeleteForm, HostString{nullptr}));
  EXPECT_EQ(LastError(), -1);
  EXPECT_TRUE(sent.deleted.empty());
  HostString name = Text("Gone");
  EXPECT_TRUE(Host().Call<HostBoolean>(printer_, kDeleteForm, name));
  Host().Drop(name);
  EXPECT_THAT(sent.deleted, ::testing::ElementsAre("Gone"));
}

// The two methods differ when memory runs out: the list is an empty array and not nil, while the
// single form is nil. Both leave ERROR_NOT_ENOUGH_MEMORY, which is 8, in the status.
TEST_F(PrinterForms, WithoutMemoryTheListIsEmptyAndTheFormNilWithEight) {
  Host().LimitAllocations(0);
  HostArray forms = Host().Call<HostArray>(printer_, kGetForms);
  ASSERT_NE(forms, nullptr);
  EXPECT_TRUE(Host().Values().LiveArray(forms, "test")->items.empty());
  EXPECT_EQ(LastError(), ERROR_NOT_ENOUGH_MEMORY);
  Host().Drop(forms);
  // The name's UTF-16 text still gets its block; the record does not.
  Host().LimitAllocations(1);
  EXPECT_EQ(GetForm("A4"), nullptr);
  EXPECT_EQ(LastError(), ERROR_NOT_ENOUGH_MEMORY);
  // The limit is lifted before the fixture cleans up, so that nothing after this point runs short
  // of memory.
  Host().LimitAllocations(std::nullopt);
}

// A spooler that serves forms at level 1 only: Wine's answers, with level 2 refused.
ImportPatch* enumFormsPatch = nullptr;
ImportPatch* getFormPatch = nullptr;

BOOL WINAPI EnumFormsLevelOne(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                              LPDWORD returned) {
  // Level 2 is refused already at the size query, so a caller has to start over at level 1 with a
  // new size.
  if (level == 2) {
    *needed = *returned = 0;
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  return enumFormsPatch->OriginalAs<decltype(&EnumFormsW)>()(printer, level, buffer, size, needed, returned);
}

BOOL WINAPI GetFormLevelOne(HANDLE printer, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  // As in EnumFormsLevelOne, the needed size is 0, so it cannot serve as the size for the level-1
  // fetch.
  if (level == 2) {
    *needed = 0;
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  return getFormPatch->OriginalAs<decltype(&GetFormW)>()(printer, name, level, buffer, size, needed);
}

TEST_F(PrinterForms, PatchedSpoolerWithoutLevelTwoGivesLevelOneForms) {
  enumFormsPatch = &Host().PatchImport("winspool.drv", "EnumFormsW", reinterpret_cast<void*>(&EnumFormsLevelOne));
  getFormPatch = &Host().PatchImport("winspool.drv", "GetFormW", reinterpret_cast<void*>(&GetFormLevelOne));
  DWORD count = 0;
  // The expected values are read at level 2 although the patch is in place. This works only as
  // long as the patch does not reach this direct call.
  const std::vector<BYTE> records = WineForms(count);
  const auto* wine = reinterpret_cast<const FORM_INFO_2W*>(records.data());
  HostArray forms = Host().Call<HostArray>(printer_, kGetForms);
  EXPECT_EQ(LastError(), 0);
  auto* live = Host().Values().LiveArray(forms, "test");
  ASSERT_EQ(live->items.size(), count);
  for (DWORD i = 0; i < count; ++i) {
    HostObject form = live->items[i];
    // Mode records the level that was really served, and AddForm later sends the form at that
    // level.
    EXPECT_EQ(Get(form, "Mode"), 1);
    EXPECT_EQ(StringProperty(form, "Name").value_or(""), Utf8(wine[i].pName));
    EXPECT_EQ(Get(form, "ImageableAreaBottom"), wine[i].ImageableArea.bottom);
    // A level-1 record has no keyword, so the property is nil and not an empty text.
    EXPECT_EQ(StringProperty(form, "Keyword"), std::nullopt);
    EXPECT_EQ(Get(form, "StringType"), 0);
  }
  Host().Drop(forms);
  HostObject a4 = GetForm("A4");
  ASSERT_NE(a4, nullptr);
  EXPECT_EQ(Get(a4, "Mode"), 1);
  EXPECT_EQ(Get(a4, "SizeHeight"), 297000);
  Host().Drop(a4);
  // An unknown name fails at both levels: the code of the second.
  EXPECT_EQ(GetForm("No such form ZRQ"), nullptr);
  // The ERROR_INVALID_LEVEL of the first attempt must not remain in the status, as it would hide
  // that the name is unknown.
  EXPECT_EQ(LastError(), ERROR_INVALID_FORM_NAME);
}

// A spooler that serves no forms at any level and sets no error code for it.
BOOL WINAPI EnumFormsNone(HANDLE, DWORD, LPBYTE, DWORD, LPDWORD needed, LPDWORD returned) {
  *needed = *returned = 0;
  return FALSE;
}

BOOL WINAPI GetFormNone(HANDLE, LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD needed) {
  *needed = 0;
  return FALSE;
}

TEST_F(PrinterForms, PatchedSpoolerWithoutFormsReportsTheCodeItLeft) {
  Host().PatchImport("winspool.drv", "EnumFormsW", reinterpret_cast<void*>(&EnumFormsNone));
  Host().PatchImport("winspool.drv", "GetFormW", reinterpret_cast<void*>(&GetFormNone));
  // Neither replacement touches the thread's error code, so the one planted here has to survive
  // until the printer object reads it. A call in between that sets another code would change the
  // result.
  SetLastError(ERROR_NOT_SUPPORTED);
  EXPECT_EQ(GetForm("A4"), nullptr);
  EXPECT_EQ(LastError(), ERROR_NOT_SUPPORTED);
  EXPECT_TRUE(StringProperty(printer_, "LasterrorMessage").has_value());
  // The list has no block to fill at level 1 either: nothing, and the code the spooler left.
  SetLastError(ERROR_NOT_SUPPORTED);
  HostArray forms = Host().Call<HostArray>(printer_, kGetForms);
  // Even without any forms the method gives an array, so a caller can loop over it without a nil
  // check.
  ASSERT_NE(forms, nullptr);
  EXPECT_TRUE(Host().Values().LiveArray(forms, "test")->items.empty());
  EXPECT_EQ(LastError(), ERROR_NOT_SUPPORTED);
  EXPECT_TRUE(StringProperty(printer_, "LasterrorMessage").has_value());
  Host().Drop(forms);
}

// One level-2 record with a language id above 0x7FFF and an 8-bit keyword.
BOOL WINAPI GetFormCrafted(HANDLE, LPWSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  // The texts lie in the same block behind the record, so the record's pointers stay valid exactly
  // as long as the caller's buffer.
  struct Crafted {
    FORM_INFO_2W record;
    wchar_t name[8], muiDll[12], displayName[12];
    char keyword[8];
  };
  *needed = sizeof(Crafted);
  // This covers the size query, a buffer that is too small and any other level. The needed size is
  // already stored by then, so the caller can come back with enough room.
  if (level != 2 || !buffer || size < sizeof(Crafted)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* c = reinterpret_cast<Crafted*>(buffer);
  *c = Crafted{};
  wcscpy(c->name, L"Label");
  wcscpy(c->muiDll, L"forms.dll");
  wcscpy(c->displayName, L"Etiqueta");
  // The byte E9 is one character in Latin-1 but not valid UTF-8 by itself, so a wrong encoding
  // cannot go unnoticed.
  strcpy(c->keyword, "Caf\xE9");
  // The values follow the order of FORM_INFO_2W: flags, name, size, area edges, keyword, string
  // type 4, DLL, resource 77, display name and language.
  c->record = {FORM_USER, c->name, {40000, 30000}, {1000, 2000, 39000, 28000}, c->keyword, 4, c->muiDll, 77,
               c->displayName, 0xFC0A};
  return TRUE;
}

TEST_F(PrinterForms, PatchedLevelTwoRecordGivesItsLanguageUnsignedAndItsKeywordAsLatin1) {
  Host().PatchImport("winspool.drv", "GetFormW", reinterpret_cast<void*>(&GetFormCrafted));
  HostObject form = GetForm("Label");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Get(form, "Mode"), 2);
  // The 16-bit language must be widened without its sign: 0xFC0A is 64522, while a signed reading
  // would give -1014.
  EXPECT_EQ(Get(form, "LangId"), 0xFC0A);
  EXPECT_EQ(Get(form, "StringType"), 4);
  EXPECT_EQ(Get(form, "ResourceId"), 77);
  EXPECT_EQ(StringProperty(form, "MuiDll"), "forms.dll");
  EXPECT_EQ(StringProperty(form, "DisplayName"), "Etiqueta");
  HostString keyword = Host().Get<HostString>(form, "Keyword");
  ASSERT_NE(keyword, nullptr);
  auto* live = Host().Values().LiveString(keyword, "test");
  // The keyword is compared as raw bytes with its encoding, since a comparison after conversion
  // would not show which encoding the string was given.
  EXPECT_EQ(live->encoding, host_encoding::kWindowsLatin1);
  EXPECT_EQ(live->bytes, "Caf\xE9");
  Host().Drop(keyword);
  // Width and height come from the edges: 39000 - 1000 = 38000 and 28000 - 2000 = 26000.
  EXPECT_THAT(Area(form), ::testing::ElementsAre(1000, 2000, 38000, 26000, 39000, 28000));
  Host().Drop(form);
}

enum class Caller { Add, Set };

// One string type sent by one of the two methods, with the pairs expected to reach the spooler.
// The caller is part of the case because type 4 gives different results for adding and for
// changing.
struct ClearingCase {
  int32_t stringType;
  Caller caller;
  bool displayNameSent, muiDllSent;  // the two pairs: display name and language; DLL and resource
};

class PatchedClearing : public PrinterForms, public ::testing::WithParamInterface<ClearingCase> {};

TEST_P(PatchedClearing, SendsOnlyTheFieldsTheStringTypeUses) {
  FormSpooler& sent = PatchSpooler();
  HostObject form = Host().New(kClass);
  // Without this the new object would be sent at level 1, whose record has none of the fields
  // under test.
  Set(form, "Mode", 2);
  SetText(form, "Name", "Labels");
  SetText(form, "Keyword", "LBL");
  // Every optional field is filled whatever the type, so one that is missing from the record was
  // left out by the method and not by the test.
  Set(form, "StringType", GetParam().stringType);
  SetText(form, "MuiDll", "forms.dll");
  Set(form, "ResourceId", 77);
  SetText(form, "DisplayName", "Label sheet");
  Set(form, "LangId", 0x10409);  // only the low 16 bits go
  EXPECT_TRUE(GetParam().caller == Caller::Add ? AddForm(form) : SetForm("Labels", form));
  ASSERT_EQ(sent.sent.size(), 1u);
  const SentForm& r = sent.sent[0];
  EXPECT_EQ(r.level, 2u);
  EXPECT_EQ(r.keyword, "LBL");
  EXPECT_EQ(r.stringType, static_cast<DWORD>(GetParam().stringType));
  if (GetParam().displayNameSent) {
    EXPECT_EQ(r.displayName, "Label sheet");
    // 0x10409 cut to its low 16 bits is 0x409.
    EXPECT_EQ(r.langId, 0x409);
  } else {
    // A pair that is not used goes as a null pointer and a 0. An empty text would not do, which is
    // why the copy keeps the two apart.
    EXPECT_EQ(r.displayName, std::nullopt);
    EXPECT_EQ(r.langId, 0);
  }
  if (GetParam().muiDllSent) {
    EXPECT_EQ(r.muiDll, "forms.dll");
    EXPECT_EQ(r.resourceId, 77u);
  } else {
    EXPECT_EQ(r.muiDll, std::nullopt);
    EXPECT_EQ(r.resourceId, 0u);
  }
  Host().Drop(form);
}

// Type 1 sends neither pair and type 2 only the DLL with its resource. Type 4 sends the display
// name with its language, and when changing a form the DLL pair as well. The values 3 and 0 are
// none of these three types, and in the cases listed here nothing is cleared for them.
INSTANTIATE_TEST_SUITE_P(
    StringTypes, PatchedClearing,
    Values(ClearingCase{1, Caller::Add, false, false}, ClearingCase{1, Caller::Set, false, false},
           ClearingCase{2, Caller::Add, false, true}, ClearingCase{2, Caller::Set, false, true},
           ClearingCase{4, Caller::Add, true, false}, ClearingCase{4, Caller::Set, true, true},
           ClearingCase{3, Caller::Add, true, true}, ClearingCase{0, Caller::Set, true, true}));

}  // namespace
