// Every registered constructor, method, shared method, module method and property, called as
// the host would with hostile arguments (nil, empty, broken UTF-8, long strings, extreme
// numbers, empty objects, objects of another class where a Variant takes them) on fresh
// objects and on objects whose integer fields hold 0, extremes or a closed handle. Each call
// must return, leave no reference or native block behind, and raise only host exceptions.
//
// The members are read from the host's registration records, so new members are swept too.
// Spooler calls that would change or remove a shared printer, the dialogs nobody answers,
// documents for any queue but RawCap, and Wine's FlushPrinter stub (which ends the process)
// are refused by import patches.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which they need.
#include <commdlg.h>
#include <winspool.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host_encodings.h"
#include "plugin_calls.h"
#include "support/host_test.h"
#include "support/printer_handles.h"
#include "support/members.h"

namespace {

constexpr int kVariants = 7;
constexpr char kCapture[] = "RawCap";

BOOL Refuse() {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}
BOOL WINAPI RefuseDeletePrinter(HANDLE) { return Refuse(); }
BOOL WINAPI RefuseSetPrinter(HANDLE, DWORD, LPBYTE, DWORD) { return Refuse(); }
BOOL WINAPI RefuseAddForm(HANDLE, DWORD, LPBYTE) { return Refuse(); }
BOOL WINAPI RefuseDeleteForm(HANDLE, LPWSTR) { return Refuse(); }
BOOL WINAPI RefuseSetForm(HANDLE, LPWSTR, DWORD, LPBYTE) { return Refuse(); }
BOOL WINAPI RefuseSetDefaultPrinter(LPCWSTR) { return Refuse(); }
BOOL WINAPI RefuseSetJob(HANDLE, DWORD, DWORD, LPBYTE, DWORD) { return Refuse(); }
BOOL WINAPI RefuseDeleteConnection(LPWSTR) { return Refuse(); }
// Wine has no FlushPrinter: its stub ends the process.
BOOL WINAPI RefuseFlushPrinter(HANDLE, LPVOID, DWORD, LPDWORD, DWORD) { return Refuse(); }
BOOL WINAPI RefusePrinterProperties(HWND, HANDLE) { return Refuse(); }
BOOL WINAPI RefuseConfigurePort(LPWSTR, HWND, LPWSTR) { return Refuse(); }
HANDLE WINAPI RefuseConnectDialog(HWND, DWORD) {
  SetLastError(ERROR_CANCELLED);
  return nullptr;
}
LONG WINAPI RefuseAdvanced(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW) { return 0; }

using DocumentPropertiesFn = LONG(WINAPI*)(HWND, HANDLE, LPWSTR, PDEVMODEW, PDEVMODEW, DWORD);
using PrintDlgFn = BOOL(WINAPI*)(LPPRINTDLGW);
using PageSetupFn = BOOL(WINAPI*)(LPPAGESETUPDLGW);
using StartDocFn = DWORD(WINAPI*)(HANDLE, DWORD, LPBYTE);
using AddJobFn = BOOL(WINAPI*)(HANDLE, DWORD, LPBYTE, DWORD, LPDWORD);
DocumentPropertiesFn realDocumentProperties;
PrintDlgFn realPrintDlg;
PageSetupFn realPageSetup;
StartDocFn realStartDoc;
AddJobFn realAddJob;
// How often a document or job reached the capture queue: the sweep must get that far.
int documentsStarted, jobsAdded;

// The driver's sheet would wait for a user: only the silent modes reach the driver.
LONG WINAPI SilentDocumentProperties(HWND w, HANDLE h, LPWSTR name, PDEVMODEW out, PDEVMODEW in, DWORD mode) {
  if (mode & DM_IN_PROMPT) return IDCANCEL;
  return realDocumentProperties(w, h, name, out, in, mode);
}
// A dialog cancelled at once, as Windows reports it; asking for the defaults shows nothing.
BOOL WINAPI CancelledPrintDlg(LPPRINTDLGW p) {
  if (p && p->lStructSize == sizeof(PRINTDLGW) && (p->Flags & PD_RETURNDEFAULT)) return realPrintDlg(p);
  return FALSE;
}
BOOL WINAPI CancelledPageSetup(LPPAGESETUPDLGW p) {
  if (p && p->lStructSize == sizeof(PAGESETUPDLGW) && (p->Flags & PSD_RETURNDEFAULT)) return realPageSetup(p);
  return FALSE;
}
// The 32-bit PRINTDLGEXW: 84 bytes, dwResultAction last.
HRESULT WINAPI CancelledPrintDlgEx(void* p) {
  DWORD size = 0;
  if (p) std::memcpy(&size, p, sizeof size);
  if (size != 84) return E_INVALIDARG;
  const DWORD cancel = 0;
  std::memcpy(static_cast<BYTE*>(p) + 80, &cancel, sizeof cancel);
  return S_OK;
}

bool IsCaptureQueue(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) return false;
  const wchar_t* name = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPrinterName;
  return name && _wcsicmp(name, L"RawCap") == 0;
}
// Documents reach only the capture queue, and never a file that outside input names.
DWORD WINAPI CaptureOnlyStartDoc(HANDLE printer, DWORD level, LPBYTE info) {
  const auto* doc = reinterpret_cast<const DOC_INFO_1W*>(info);
  if (!IsCaptureQueue(printer) || (doc && doc->pOutputFile && *doc->pOutputFile)) return Refuse();
  const DWORD job = realStartDoc(printer, level, info);
  if (job) ++documentsStarted;
  return job;
}
BOOL WINAPI CaptureOnlyAddJob(HANDLE printer, DWORD level, LPBYTE data, DWORD size, LPDWORD needed) {
  if (!IsCaptureQueue(printer)) return Refuse();
  const BOOL added = realAddJob(printer, level, data, size, needed);
  if (added) ++jobsAdded;
  return added;
}

void PatchRefusals(SimHost& host) {
  struct Patch {
    const char* dll;
    const char* function;
    void* replacement;
    void** original;
  };
  const Patch patches[] = {
      {"winspool.drv", "DeletePrinter", reinterpret_cast<void*>(&RefuseDeletePrinter), nullptr},
      {"winspool.drv", "SetPrinterW", reinterpret_cast<void*>(&RefuseSetPrinter), nullptr},
      {"winspool.drv", "AddFormW", reinterpret_cast<void*>(&RefuseAddForm), nullptr},
      {"winspool.drv", "DeleteFormW", reinterpret_cast<void*>(&RefuseDeleteForm), nullptr},
      {"winspool.drv", "SetFormW", reinterpret_cast<void*>(&RefuseSetForm), nullptr},
      {"winspool.drv", "SetDefaultPrinterW", reinterpret_cast<void*>(&RefuseSetDefaultPrinter), nullptr},
      {"winspool.drv", "SetJobW", reinterpret_cast<void*>(&RefuseSetJob), nullptr},
      {"winspool.drv", "DeletePrinterConnectionW", reinterpret_cast<void*>(&RefuseDeleteConnection), nullptr},
      {"winspool.drv", "FlushPrinter", reinterpret_cast<void*>(&RefuseFlushPrinter), nullptr},
      {"winspool.drv", "PrinterProperties", reinterpret_cast<void*>(&RefusePrinterProperties), nullptr},
      {"winspool.drv", "ConfigurePortW", reinterpret_cast<void*>(&RefuseConfigurePort), nullptr},
      {"winspool.drv", "ConnectToPrinterDlg", reinterpret_cast<void*>(&RefuseConnectDialog), nullptr},
      {"winspool.drv", "AdvancedDocumentPropertiesW", reinterpret_cast<void*>(&RefuseAdvanced), nullptr},
      {"winspool.drv", "DocumentPropertiesW", reinterpret_cast<void*>(&SilentDocumentProperties),
       reinterpret_cast<void**>(&realDocumentProperties)},
      {"winspool.drv", "StartDocPrinterW", reinterpret_cast<void*>(&CaptureOnlyStartDoc),
       reinterpret_cast<void**>(&realStartDoc)},
      {"winspool.drv", "AddJobW", reinterpret_cast<void*>(&CaptureOnlyAddJob), reinterpret_cast<void**>(&realAddJob)},
      {"comdlg32.dll", "PrintDlgW", reinterpret_cast<void*>(&CancelledPrintDlg),
       reinterpret_cast<void**>(&realPrintDlg)},
      {"comdlg32.dll", "PageSetupDlgW", reinterpret_cast<void*>(&CancelledPageSetup),
       reinterpret_cast<void**>(&realPageSetup)},
      {"comdlg32.dll", "PrintDlgExW", reinterpret_cast<void*>(&CancelledPrintDlgEx), nullptr},
  };
  for (const Patch& p : patches) {
    ImportPatch& patch = host.PatchImport(p.dll, p.function, p.replacement);
    EXPECT_TRUE(patch.Active()) << p.function;
    if (p.original) *p.original = patch.Original();
  }
}

// The host version decides whether the Graphics methods come as a class extension or a module.
class BadInputSweep : public HostTest, public ::testing::WithParamInterface<double> {
 protected:
  void SetUp() override {
    NewHost({.version = GetParam()}).Load(&PatchRefusals);
    watch_ = std::make_unique<PrinterHandleWatch>(Host());
    ASSERT_TRUE(watch_->Active());
    for (const std::string& name : Host().RegisteredClasses()) pluginClasses_.insert(name);
    MakeSamples();
    // A printer handle that was real and is closed: what a stale Handle field holds.
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(L"RawCap"), &printer, nullptr));
    ClosePrinter(printer);
    stale_ = reinterpret_cast<HostInteger>(printer);
  }

  void TearDown() override {
    for (auto& [name, sample] : samples_) Host().Drop(sample);
    watch_.reset();
    HostTest::TearDown();
  }

  // Working objects, passed as arguments beside empty ones, so that the calls get past the
  // first checks: a printer page on the capture queue, a window, a driver's device mode, a form.
  void MakeSamples() {
    SimHost& host = Host();
    samples_["graphics"] = host.Graphics().NewPrinterGraphics(L"RawCap", nullptr, L"bad input sweep");
    samples_["picture"] = host.Graphics().NewPicture(16, 16);
    samples_["window"] = host.Builtins().NewWindowObject("Window");
    samples_["desktopwindow"] = host.Builtins().NewWindowObject("DesktopWindow");
    HostString name = Text("PDF");
    HostObject printer = host.CallShared<HostObject>(
        "WindowsPrinterZRQ", member::printer::OpenPrinter, name,
        HostBoolean{0});
    host.Drop(name);
    ASSERT_NE(printer, nullptr);
    samples_["windowsdevicemodezrq"] =
        host.Call<HostObject>(printer, member::printer::GetPrinterSettings, int32_t{2});
    HostString a4 = Text("A4");
    samples_["windowspageformatzrq"] =
        host.Call<HostObject>(printer, member::printer::GetForm, a4);
    host.Drop(a4);
    host.Drop(printer);
    for (const auto& [type, sample] : samples_) ASSERT_NE(sample, nullptr) << type;
    ASSERT_FALSE(host.TakeException());
    // The samples' own references and device mode block live for the whole test.
    for (const std::string& problem : host.Problems()) seen_.insert(problem);
    blocks_ = host.LiveBlocks();
  }

  HostString Text(std::string_view bytes) { return Host().Values().NewString(bytes, host_encoding::kUTF8); }

  // A hostile value of a declared type; counted ones go into owned so the sweep drops them.
  uint64_t Hostile(ValueShape shape, const std::string& type, int v, std::vector<const void*>& owned) {
    switch (shape) {
      case ValueShape::Int8:
        return std::array<uint8_t, kVariants>{0, 1, 0xFF, 0, 1, 0, 2}[v];
      case ValueShape::Int16:
        return static_cast<uint16_t>(std::array<int16_t, kVariants>{0, -1, INT16_MIN, INT16_MAX, 1, 2, 3}[v]);
      case ValueShape::Int32:
        return static_cast<uint32_t>(
            std::array<int32_t, kVariants>{0, -1, INT32_MIN, INT32_MAX, static_cast<int32_t>(stale_), 1, 0x10000}[v]);
      case ValueShape::Int64:
        return static_cast<uint64_t>(
            std::array<int64_t, kVariants>{0, -1, INT64_MIN, INT64_MAX, int64_t{stale_}, 2, 1LL << 32}[v]);
      case ValueShape::Single: {
        float f = std::array<float, kVariants>{0.0f, -1.0f, NAN, INFINITY, 1e30f, 1.0f, 1e-45f}[v];
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
      }
      case ValueShape::Double: {
        double d = std::array<double, kVariants>{0.0, -1.0, NAN, -INFINITY, 1e308, 1.0, 5e-324}[v];
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return bits;
      }
      case ValueShape::String: {
        if (v == 0) return 0;
        // Broken UTF-8, a long string, and UTF-16 of an odd byte count.
        static const std::pair<std::string, uint32_t> texts[] = {{"", host_encoding::kUTF8},
                                                                 {"\xFF\xFE\x80\xC3", host_encoding::kUTF8},
                                                                 {std::string(70000, 'A'), host_encoding::kUTF8},
                                                                 {"RAW", host_encoding::kUTF8},
                                                                 {std::string("P\0D\0F", 5), host_encoding::kUTF16LE},
                                                                 {kCapture, host_encoding::kUTF8}};
        const auto& [bytes, encoding] = texts[v - 1];
        HostString s = Host().Values().NewString(bytes, encoding);
        owned.push_back(s);
        return reinterpret_cast<uintptr_t>(s);
      }
      case ValueShape::Object: {
        HostObject o = HostileObject(type, v);
        if (o) owned.push_back(o);
        return reinterpret_cast<uintptr_t>(o);
      }
      default:
        return 0;
    }
  }

  // Nil, or an object the host would pass for that type: an empty one of the class, a working
  // one, and for a Variant objects of unrelated classes.
  HostObject HostileObject(const std::string& type, int v) {
    if (v == 0) return nullptr;
    std::string t;
    for (char c : type) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    SimHost& host = Host();
    if (v == 5) {
      auto sample = samples_.find(t);
      if (sample == samples_.end()) return nullptr;
      host.Values().Retain(sample->second, "test");
      return sample->second;
    }
    if (t == "variant" || t == "object") {
      switch (v) {
        case 1:
          return host.Builtins().NewVariant("\xFF\xFE");
        case 2:
          return host.New("WindowsPageFormatZRQ");
        case 3:
          return host.Builtins().NewWindowObject("Window");
        default:
          return host.Values().NewObject("Date");
      }
    }
    if (v == 2) return nullptr;
    if (t == "graphics") return host.Graphics().NewGraphicsWithoutDC();
    if (t == "picture") return host.Graphics().NewPictureWithoutGraphics();
    if (t == "window" || t == "desktopwindow")
      return host.Builtins().NewWindowObject(t == "window" ? "Window" : "DesktopWindow");
    if (t == "memoryblock") return host.Values().NewObject(host.Classes().Find("MemoryBlock"), v == 3 ? 0 : 7);
    if (t == "folderitem") return host.Builtins().NewFolderItem(v == 3 ? "" : "Z:\\no\\such\\folder\\file");
    for (const std::string& name : pluginClasses_)
      if (_stricmp(name.c_str(), type.c_str()) == 0) return host.New(name);
    return nullptr;
  }

  struct Call {
    std::string what;
    void* function;
    Declaration declaration;
    HostObject self;  // null: a shared or module method
  };

  // Calls once with every argument at variant v; the byref variables start at variant v too.
  void Invoke(const Call& call, int v) {
    SCOPED_TRACE(call.what + " variant " + std::to_string(v));
    HostProgram::CallWords words{};
    unsigned count = 0;
    std::vector<const void*> owned;
    std::vector<uint64_t> variables(call.declaration.parameters.size());
    std::vector<ValueShape> variableShapes;
    if (call.self) HostProgram::Push(words, count, call.self);
    for (size_t i = 0; i < call.declaration.parameters.size(); ++i) {
      const DeclaredParameter& p = call.declaration.parameters[i];
      const ValueShape shape = p.array ? ValueShape::Array : ShapeOfType(p.type);
      std::vector<const void*> made;
      const uint64_t value = Hostile(shape, p.type, v, p.byref ? made : owned);
      if (p.byref) {
        variables[i] = value;
        if (shape == ValueShape::String || shape == ValueShape::Object || shape == ValueShape::Array)
          variableShapes.push_back(shape);
        HostProgram::Push(words, count, &variables[i]);
      } else {
        HostProgram::PushBits(words, count, value, shape);
      }
      ASSERT_LE(count, HostProgram::kMaxWords);
    }
    const ValueShape result = call.declaration.ReturnShape();
    void* returned = nullptr;
    switch (result) {
      case ValueShape::None:
        HostProgram::Enter<void>(call.function, words);
        break;
      case ValueShape::Int64:
        HostProgram::Enter<int64_t>(call.function, words);
        break;
      case ValueShape::Double:
        HostProgram::Enter<double>(call.function, words);
        break;
      case ValueShape::Single:
        HostProgram::Enter<float>(call.function, words);
        break;
      case ValueShape::String:
      case ValueShape::Object:
      case ValueShape::Array:
        returned = HostProgram::Enter<void*>(call.function, words);
        break;
      default:
        HostProgram::Enter<uint32_t>(call.function, words);
        break;
    }
    CheckException(call.what);
    Host().Drop(returned);
    for (size_t i = 0; i < variables.size(); ++i) {
      const DeclaredParameter& p = call.declaration.parameters[i];
      const ValueShape shape = p.array ? ValueShape::Array : ShapeOfType(p.type);
      if (p.byref && (shape == ValueShape::String || shape == ValueShape::Object || shape == ValueShape::Array))
        Host().Drop(reinterpret_cast<const void*>(static_cast<uintptr_t>(variables[i])));
    }
    for (const void* value : owned) Host().Drop(value);
  }

  void CheckException(const std::string& what) {
    auto raised = Host().TakeException();
    if (!raised) return;
    ++raised_[raised->className];
    HostClassImpl* cls = Host().Classes().Find(raised->className);
    EXPECT_TRUE(cls && !pluginClasses_.count(raised->className) && cls->IsA(Host().Classes().Find("RuntimeException")))
        << what << " raised " << raised->className;
  }

  // Reads every property with a getter of its own and sets every one with a setter of its own
  // to each hostile value.
  void SweepProperties(HostObject self, const HostClassImpl& cls) {
    for (const HostProperty& p : cls.members.properties) {
      if (p.getter && !IsStandardAccessor(p.getter)) Get(self, cls.name, p);
      if (!p.setter || IsStandardAccessor(p.setter)) continue;
      for (int v = 0; v < kVariants; ++v) {
        Set(self, cls.name, p, v);
        if (p.getter && !IsStandardAccessor(p.getter)) Get(self, cls.name, p);
      }
    }
  }
  void Get(HostObject self, const std::string& owner, const HostProperty& p) {
    const std::string what = owner + "." + p.name + " read";
    switch (ShapeOfType(p.type)) {
      case ValueShape::Int64:
        CallPlugin(reinterpret_cast<int64_t (*)(HostObject, int32_t)>(p.getter), self, p.param);
        break;
      case ValueShape::Double:
        CallPlugin(reinterpret_cast<double (*)(HostObject, int32_t)>(p.getter), self, p.param);
        break;
      case ValueShape::String:
      case ValueShape::Object:
        Host().Drop(CallPlugin(reinterpret_cast<void* (*)(HostObject, int32_t)>(p.getter), self, p.param));
        break;
      default:
        CallPlugin(reinterpret_cast<uint32_t (*)(HostObject, int32_t)>(p.getter), self, p.param);
        break;
    }
    CheckException(what);
  }
  void Set(HostObject self, const std::string& owner, const HostProperty& p, int v) {
    const std::string what = owner + "." + p.name + " write, variant " + std::to_string(v);
    std::vector<const void*> owned;
    const ValueShape shape = ShapeOfType(p.type);
    const uint64_t value = Hostile(shape, p.type, v, owned);
    double real;
    float single;
    std::memcpy(&real, &value, sizeof real);
    std::memcpy(&single, &value, sizeof single);
    if (shape == ValueShape::Int64)
      CallPlugin(reinterpret_cast<void (*)(HostObject, int32_t, uint64_t)>(p.setter), self, p.param, value);
    else if (shape == ValueShape::Double)
      CallPlugin(reinterpret_cast<void (*)(HostObject, int32_t, double)>(p.setter), self, p.param, real);
    else if (shape == ValueShape::Single)
      CallPlugin(reinterpret_cast<void (*)(HostObject, int32_t, float)>(p.setter), self, p.param, single);
    else
      CallPlugin(reinterpret_cast<void (*)(HostObject, int32_t, uint32_t)>(p.setter), self, p.param,
                 static_cast<uint32_t>(value));
    CheckException(what);
    for (const void* o : owned) Host().Drop(o);
  }

  // The integer fields a program can write, set to 0, extremes or a closed handle.
  void Spoil(HostObject self, const HostClassImpl& cls, int v) {
    for (const HostProperty& p : cls.members.properties)
      if (const ValueShape shape = ShapeOfType(p.type);
          p.setter && (shape == ValueShape::Int32 || (shape == ValueShape::Int64 && sizeof(HostInteger) == 8))) {
        const uint64_t value = Hostile(shape, p.type, v, unused_);
        if (IsStandardAccessor(p.setter) && shape == ValueShape::Int64)
          Host().Set<int64_t>(self, p.name, static_cast<int64_t>(value));
        else if (IsStandardAccessor(p.setter))
          Host().Set<int32_t>(self, p.name, static_cast<int32_t>(value));
        else
          Set(self, cls.name, p, v);
      }
  }

  std::vector<Call> Methods(HostObject self, const HostClassImpl& cls, bool constructors) {
    std::vector<Call> calls;
    for (const HostMethod& m : cls.members.methods) {
      auto parsed = ParseDeclaration(m.declaration);
      if (!parsed || !m.function || (parsed->name == "Constructor") != constructors) continue;
      calls.push_back({cls.name + "." + m.declaration, m.function, *parsed, self});
    }
    return calls;
  }

  // In declared order, then in shuffled orders (the same every run), so that each method also
  // meets the states that the others leave (an open printer, a started document, an added job).
  size_t SweepMethods(std::vector<Call> calls) {
    size_t made = 0;
    for (int pass = 0; pass < passes_; ++pass) {
      for (const Call& c : calls)
        for (int v = 0; v < kVariants; ++v, ++made) Invoke(c, v);
      std::shuffle(calls.begin(), calls.end(), order_);
    }
    return made;
  }

  // Shared and module methods, which take no object; the number of calls made.
  size_t SweepWithoutSelf(const std::string& owner, const std::vector<HostMethod>& methods) {
    size_t calls = 0;
    for (const HostMethod& m : methods) {
      auto parsed = ParseDeclaration(m.declaration);
      if (!parsed) {
        ADD_FAILURE() << m.declaration;
        continue;
      }
      for (int v = 0; v < kVariants; ++v, ++calls)
        Invoke({owner + "." + m.declaration, m.function, *parsed, nullptr}, v);
      ExpectClean(owner + "." + m.declaration);
    }
    return calls;
  }

  // Every class, extension and module member; the number of calls made.
  size_t SweepAll() {
    size_t calls = 0;
    for (const std::string& name : Host().RegisteredClasses()) {
      const HostClassImpl& cls = *Host().Classes().Find(name);
      calls += SweepWithoutSelf(name, cls.members.sharedMethods);
      // A fresh object without a constructor run, then one per constructor and argument variant.
      std::vector<std::pair<const Call*, int>> makes{{nullptr, 0}};
      HostObject probe = Host().New(name);
      const std::vector<Call> constructors = Methods(probe, cls, true);
      Host().Drop(probe);
      for (const Call& c : constructors)
        for (int v = 0; v < kVariants; ++v) makes.push_back({&c, v});
      // Each made twice: once swept as made, once with its integer fields overwritten first.
      for (const auto& [constructor, cv] : makes)
        for (bool spoil : {false, true}) {
          HostObject self = Host().New(name);
          if (!self) {
            ADD_FAILURE() << name;
            continue;
          }
          std::string made = "New " + name;
          if (constructor) {
            Invoke({constructor->what, constructor->function, constructor->declaration, self}, cv);
            made += " by " + constructor->what + " variant " + std::to_string(cv);
          }
          for (int v = spoil ? 0 : kVariants - 1; v < kVariants; ++v) {
            if (spoil) Spoil(self, cls, v);
            calls += SweepMethods(Methods(self, cls, false));
            SweepProperties(self, cls);
          }
          Host().Drop(self);
          ExpectClean(made + (spoil ? ", fields overwritten" : ""), spoil);
        }
    }
    // Methods added to the host's own classes: on an object without a device context, and on
    // the working sample of the class.
    for (const std::string& name : Host().RegisteredExtensions()) {
      const HostClassImpl& cls = *Host().Classes().Find(name);
      for (int v = 1; v < kVariants; v += 4) {
        HostObject self = HostileObject(name, v);
        if (!self) {
          ADD_FAILURE() << name;
          continue;
        }
        calls += SweepMethods(Methods(self, cls, false));
        Host().Drop(self);
        ExpectClean(name + " extension");
      }
    }
    for (const std::string& name : Host().RegisteredModules()) {
      const HostModule& module = *Host().Classes().FindModule(name);
      calls += SweepWithoutSelf(name, module.members.methods);
      for (const HostProperty& p : module.members.properties)
        for (int v = 0; v < kVariants; ++v) {
          if (p.setter) Set(nullptr, name, p, v);
          if (p.getter) Get(nullptr, name, p);
        }
      ExpectClean(name + " properties");
    }
    return calls;
  }

  // After each piece of the sweep nothing may stay behind.
  // A handle whose field the program overwrote is the program's loss, not a leak.
  void ExpectClean(const std::string& what, bool handlesOverwritten = false) {
    for (const std::string& problem : Host().Problems())
      if (seen_.insert(problem).second) ADD_FAILURE() << what << ": " << problem;
    EXPECT_EQ(Host().LiveBlocks(), blocks_) << what;
    if (!handlesOverwritten) {
      EXPECT_LE(watch_->OpenHandles(), openHandles_) << what << ": printer handles left open";
    }
    openHandles_ = watch_->OpenHandles();
  }

  std::set<std::string> pluginClasses_;
  std::map<std::string, HostObject> samples_;
  std::vector<const void*> unused_;
  HostInteger stale_ = 0;
  std::unique_ptr<PrinterHandleWatch> watch_;
  size_t openHandles_ = 0;
  int passes_ = 3;
  std::mt19937 order_{20261222};
  std::set<std::string> seen_;
  size_t blocks_ = 0;
  std::map<std::string, int> raised_;
};

TEST_P(BadInputSweep, EveryMemberSurvivesHostileInputWithDialogsAndSpoolerChangesRefusedByPatch) {
  ASSERT_FALSE(pluginClasses_.empty());
  documentsStarted = jobsAdded = 0;
  const size_t calls = SweepAll();
  EXPECT_GT(calls, 1000u);
  // The empty device modes and printers must have been refused as such, not silently.
  EXPECT_GT(raised_["NilObjectException"], 0);
  EXPECT_GT(documentsStarted, 0);
  EXPECT_GT(jobsAdded, 0);
  for (const auto& [cls, n] : raised_) std::printf("%s raised %d times\n", cls.c_str(), n);
  std::printf("%u method calls\n", static_cast<unsigned>(calls));
}

// Every native block refused: each member must fail cleanly, raising at most the host's
// exceptions, with nothing left behind.
TEST_P(BadInputSweep, EveryMemberSurvivesNativeAllocationsRefused) {
  passes_ = 1;
  Host().LimitAllocations(0);
  EXPECT_GT(SweepAll(), 1000u);
  Host().LimitAllocations(std::nullopt);
  EXPECT_GT(raised_["OutOfMemoryException"], 0);
}

INSTANTIATE_TEST_SUITE_P(Hosts, BadInputSweep, ::testing::Values(2021.03, 3000.0));

// Nil where a member takes a host object: the documented result, and nothing nil handed to
// the host (the runtime reads through the handle and faults; the host reports it here). On a
// host of 2021.03 the Graphics methods are extends-methods, called with the nil Graphics itself.
class NilHostObjects : public HostTest {
 public:
  void SetUp() override { LoadPlugin({.version = 2021.03}); }

  using HostTest::Host;
  HostString Text(std::string_view bytes) { return Host().Values().NewString(bytes, host_encoding::kUTF8); }
  HostObject OpenPdf() {
    HostString name = Text("PDF");
    HostObject printer = Host().CallShared<HostObject>(
        "WindowsPrinterZRQ", member::printer::OpenPrinter, name,
        HostBoolean{0});
    Host().Drop(name);
    return printer;
  }
  static std::string Boolean(HostBoolean b) { return b ? "True" : "False"; }
  std::string Lasterror(HostObject o) { return ", Lasterror " + std::to_string(Host().Get<HostInteger>(o, "Lasterror")); }
  // "nil", or the object's class; the reference is given back.
  std::string Described(const void* value) {
    if (!value) return "nil";
    std::string what = Host().Values().LiveObject(static_cast<HostObject>(const_cast<void*>(value)), "test")->cls->name;
    Host().Drop(value);
    return what;
  }
  size_t Count(HostArray list) {
    auto* live = Host().Values().LiveArray(list, "test");
    return live ? live->items.size() : 0;
  }
};

struct NilCase {
  const char* member;
  std::function<std::string(NilHostObjects&, HostObject printer)> call;  // printer: PDF, opened
  const char* result;
  const char* raised;
};

constexpr HostObject kNil = nullptr;
constexpr char kExtensions[] = "GraphicsWinPrintZRQExtensionZRQ";
constexpr char kOnPrinter[] = "WindowsPrinterZRQ";

TEST_F(NilHostObjects, GiveTheDocumentedResultWithoutHandingNilToTheHost) {
  const NilCase cases[] = {
      {"WinEndPageZRQ",
       [](NilHostObjects& t, HostObject) {
         return t.Boolean(t.Host().CallModule<HostBoolean>(kExtensions, member::graphics_module::WinEndPageZRQ, kNil));
       },
       "False", ""},
      {"WinStartPageZRQ",
       [](NilHostObjects& t, HostObject) {
         return t.Boolean(
             t.Host().CallModule<HostBoolean>(kExtensions, member::graphics_module::WinStartPageZRQ, kNil));
       },
       "False", ""},
      {"WinApplyDevModeZRQ",
       [](NilHostObjects& t, HostObject) {
         HostObject devMode = t.Host().New("WindowsDeviceModeZRQ", "Constructor");
         const HostBoolean applied = t.Host().CallModule<HostBoolean>(
             kExtensions, member::graphics_module::WinApplyDevModeZRQ, kNil,
             devMode);
         t.Host().Drop(devMode);
         return t.Boolean(applied);
       },
       "False", ""},
      {"WindowsGraphicsInfoZRQ",
       [](NilHostObjects& t, HostObject) {
         return t.Described(t.Host().CallModule<HostObject>(
             kExtensions, member::graphics_module::WindowsGraphicsInfoZRQ, kNil));
       },
       "nil", ""},
      {"WindowsDeviceModeZRQ.FromRawData(memoryblock)",
       [](NilHostObjects& t, HostObject) {
         return t.Described(t.Host().CallShared<HostObject>(
             "WindowsDeviceModeZRQ", member::device_mode::FromRawDataBlock,
             kNil));
       },
       "nil", ""},
      {"WindowsPrinterInfoZRQ.Printers(flags, nil)",
       [](NilHostObjects& t, HostObject) {
         HostArray named = t.Host().CallShared<HostArray>(
             "WindowsPrinterInfoZRQ", member::printer_info::Printers,
             HostInteger{PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS}, kNil);
         HostArray local =
             t.Host().CallShared<HostArray>("WindowsPrinterInfoZRQ", member::printer_info::LocalPrinters);
         const bool same = named && t.Count(named) > 0 && t.Count(named) == t.Count(local);
         t.Host().Drop(named);
         t.Host().Drop(local);
         return std::string(same ? "the local printers" : "another list");
       },
       "the local printers", ""},
      {"SetPrinterSettings",
       [](NilHostObjects& t, HostObject printer) {
         const std::string stored = t.Boolean(t.Host().Call<HostBoolean>(
             printer, member::printer::SetPrinterSettings, kNil));
         const std::string result = stored + t.Lasterror(printer);
         return result;
       },
       "False, Lasterror -1", ""},
      {"AddForm",
       [](NilHostObjects& t, HostObject printer) {
         const std::string result =
             t.Boolean(t.Host().Call<HostBoolean>(printer, member::printer::AddForm, kNil));
         return result;
       },
       "False", "NilObjectException: form is nil"},
      {"SetForm",
       [](NilHostObjects& t, HostObject printer) {
         HostString name = t.Text("A4");
         const std::string result = t.Boolean(
             t.Host().Call<HostBoolean>(printer, member::printer::SetForm, name, kNil));
         t.Host().Drop(name);
         return result;
       },
       "False", "NilObjectException: form is nil"},
      {"SetJob",
       [](NilHostObjects& t, HostObject printer) {
         const std::string result = t.Boolean(t.Host().Call<HostBoolean>(
             printer, member::printer::SetJob, HostInteger{1}, kNil));
         return result;
       },
       "False", "NilObjectException: job is nil"},
      {"DocumentProperties(nil, out, False, nil)",
       [](NilHostObjects& t, HostObject printer) {
         HostObject output = nullptr;
         const HostInteger answer = t.Host().Call<HostInteger>(
             printer,
             member::printer::DocumentProperties,
             kNil, &output, HostBoolean{0}, kNil);
         std::string result = std::to_string(answer) + ", " + t.Described(output);
         result += t.Lasterror(printer);
         return result;
       },
       "1, WindowsDeviceModeZRQ, Lasterror 0", ""},
      {"Capabilities(nil)",
       [](NilHostObjects& t, HostObject printer) {
         HostObject caps = t.Host().Call<HostObject>(
             printer, member::printer::Capabilities, kNil);
         std::string result = t.Lasterror(printer);
         result += caps ? t.Lasterror(caps) : ", no object";
         t.Host().Drop(caps);
         return result;
       },
       ", Lasterror 0, Lasterror 0", ""},
      {"WindowsPrinterCapabilitiesZRQ.Check(nil)",
       [](NilHostObjects& t, HostObject) {
         HostString name = t.Text("PDF");
         HostObject caps = t.Host().New("WindowsPrinterCapabilitiesZRQ",
                                        member::capabilities::Constructor, name, kNil);
         t.Host().Drop(name);
         const std::string before = t.Lasterror(caps);
         HostString report = t.Host().Call<HostString>(caps, member::capabilities::Check, kNil);
         const std::string result = before + (report ? ", a report" : ", \"\"");
         t.Host().Drop(report);
         t.Host().Drop(caps);
         return result;
       },
       ", Lasterror 0, \"\"", "NilObjectException: DevMode is nil"},
      {"WindowsPrintDialogZRQ.DevMode = nil",
       [](NilHostObjects& t, HostObject) {
         HostObject dialog = t.Host().New("WindowsPrintDialogZRQ", "Constructor");
         t.Host().Set<HostObject>(dialog, "DevMode", kNil);
         const std::string result = t.Described(t.Host().Get<HostObject>(dialog, "DevMode"));
         t.Host().Drop(dialog);
         return result;
       },
       "nil", ""},
  };
  std::set<std::string> seen;
  for (const NilCase& c : cases) {
    SCOPED_TRACE(c.member);
    HostObject printer = OpenPdf();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(c.call(*this, printer), c.result);
    Host().Drop(printer);
    EXPECT_EQ(Raised(), c.raised);
    for (const std::string& problem : Host().Problems())
      if (seen.insert(problem).second) ADD_FAILURE() << "host: " << problem;
  }
}

}  // namespace
