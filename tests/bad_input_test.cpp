// Every registered constructor, method, shared method, module method and property, called as
// the host would with hostile arguments (nil, empty, broken UTF-8, long strings, extreme
// numbers, empty objects, objects of another class where a Variant takes them) on fresh
// objects and on objects whose integer fields hold 0, extremes or a closed handle. Each call
// must return, leave no reference or native block behind, and raise only host exceptions.
//
// The members are read from the host's registration records, so new members are swept too.
// Spooler calls that would change or remove a shared printer, the dialogs nobody answers, and
// documents for any queue but RawCap are refused by import patches.
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <winspool.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bridge/encodings.h"
#include "support/host_test.h"

namespace {

constexpr int kVariants = 5;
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
  return realStartDoc(printer, level, info);
}
BOOL WINAPI CaptureOnlyAddJob(HANDLE printer, DWORD level, LPBYTE data, DWORD size, LPDWORD needed) {
  if (!IsCaptureQueue(printer)) return Refuse();
  return realAddJob(printer, level, data, size, needed);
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
      {"winspool.drv", "PrinterProperties", reinterpret_cast<void*>(&RefusePrinterProperties), nullptr},
      {"winspool.drv", "ConfigurePortW", reinterpret_cast<void*>(&RefuseConfigurePort), nullptr},
      {"winspool.drv", "ConnectToPrinterDlg", reinterpret_cast<void*>(&RefuseConnectDialog), nullptr},
      {"winspool.drv", "AdvancedDocumentPropertiesW", reinterpret_cast<void*>(&RefuseAdvanced), nullptr},
      {"winspool.drv", "DocumentPropertiesW", reinterpret_cast<void*>(&SilentDocumentProperties),
       reinterpret_cast<void**>(&realDocumentProperties)},
      {"winspool.drv", "StartDocPrinterW", reinterpret_cast<void*>(&CaptureOnlyStartDoc),
       reinterpret_cast<void**>(&realStartDoc)},
      {"winspool.drv", "AddJobW", reinterpret_cast<void*>(&CaptureOnlyAddJob), reinterpret_cast<void**>(&realAddJob)},
      {"comdlg32.dll", "PrintDlgW", reinterpret_cast<void*>(&CancelledPrintDlg), reinterpret_cast<void**>(&realPrintDlg)},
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

// The argument words as the host puts them on the stack for a cdecl routine.
struct CallWords {
  uint32_t word[32];
};

class BadInputSweep : public HostTest {
 protected:
  void SetUp() override {
    NewHost().Load(&PatchRefusals);
    for (const std::string& name : Host().RegisteredClasses()) pluginClasses_.insert(name);
    // A printer handle that was real and is closed: what a stale Handle field holds.
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(L"RawCap"), &printer, nullptr));
    ClosePrinter(printer);
    stale_ = static_cast<int32_t>(reinterpret_cast<uintptr_t>(printer));
  }

  HostString Text(std::string_view bytes) { return Host().Values().NewString(bytes, HostEncodingUTF8); }

  // A hostile value of a declared type; counted ones go into owned so the sweep drops them.
  uint64_t Hostile(ValueShape shape, const std::string& type, int v, std::vector<const void*>& owned) {
    switch (shape) {
      case ValueShape::Int8: return std::array<uint8_t, kVariants>{0, 1, 0xFF, 0, 1}[v];
      case ValueShape::Int16: return static_cast<uint16_t>(std::array<int16_t, kVariants>{0, -1, INT16_MIN, INT16_MAX, 1}[v]);
      case ValueShape::Int32:
        return static_cast<uint32_t>(std::array<int32_t, kVariants>{0, -1, INT32_MIN, INT32_MAX, stale_}[v]);
      case ValueShape::Int64:
        return static_cast<uint64_t>(std::array<int64_t, kVariants>{0, -1, INT64_MIN, INT64_MAX, 1}[v]);
      case ValueShape::Single: {
        float f = std::array<float, kVariants>{0.0f, -1.0f, NAN, INFINITY, 1e30f}[v];
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits;
      }
      case ValueShape::Double: {
        double d = std::array<double, kVariants>{0.0, -1.0, NAN, -INFINITY, 1e308}[v];
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return bits;
      }
      case ValueShape::String: {
        if (v == 0) return 0;
        static const std::string texts[] = {"", "\xFF\xFE\x80\xC3", std::string(70000, 'A'), kCapture};
        HostString s = Text(texts[v - 1]);
        owned.push_back(s);
        return reinterpret_cast<uintptr_t>(s);
      }
      case ValueShape::Object: {
        HostObject o = HostileObject(type, v);
        if (o) owned.push_back(o);
        return reinterpret_cast<uintptr_t>(o);
      }
      default: return 0;
    }
  }

  // Nil, or an object the host would pass for that type: an empty one of the class, and for a
  // Variant objects of unrelated classes.
  HostObject HostileObject(const std::string& type, int v) {
    if (v == 0) return nullptr;
    std::string t;
    for (char c : type) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    SimHost& host = Host();
    if (t == "variant" || t == "object") {
      switch (v) {
        case 1: return host.Builtins().NewVariant("\xFF\xFE");
        case 2: return host.New("WindowsPageFormatZRQ");
        case 3: return host.Builtins().NewWindowObject("Window");
        default: return host.Values().NewObject("Date");
      }
    }
    if (v == 2) return nullptr;
    if (t == "graphics") return host.Graphics().NewGraphicsWithoutDC();
    if (t == "picture") return host.Graphics().NewPictureWithoutGraphics();
    if (t == "window" || t == "desktopwindow") return host.Builtins().NewWindowObject(t == "window" ? "Window" : "DesktopWindow");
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
    CallWords words{};
    unsigned count = 0;
    std::vector<const void*> owned;
    std::vector<uint64_t> variables(call.declaration.parameters.size());
    std::vector<ValueShape> variableShapes;
    auto push = [&](uint64_t value, bool wide) {
      words.word[count++] = static_cast<uint32_t>(value);
      if (wide) words.word[count++] = static_cast<uint32_t>(value >> 32);
    };
    if (call.self) push(reinterpret_cast<uintptr_t>(call.self), false);
    for (size_t i = 0; i < call.declaration.parameters.size(); ++i) {
      const DeclaredParameter& p = call.declaration.parameters[i];
      const ValueShape shape = p.array ? ValueShape::Array : ShapeOfType(p.type);
      std::vector<const void*> made;
      const uint64_t value = Hostile(shape, p.type, v, p.byref ? made : owned);
      if (p.byref) {
        variables[i] = value;
        if (shape == ValueShape::String || shape == ValueShape::Object || shape == ValueShape::Array)
          variableShapes.push_back(shape);
        push(reinterpret_cast<uintptr_t>(&variables[i]), false);
      } else {
        push(value, shape == ValueShape::Int64 || shape == ValueShape::Double);
      }
      ASSERT_LE(count, 32u);
    }
    const ValueShape result = call.declaration.ReturnShape();
    void* returned = nullptr;
    switch (result) {
      case ValueShape::None: reinterpret_cast<void(__cdecl*)(CallWords)>(call.function)(words); break;
      case ValueShape::Int64: reinterpret_cast<int64_t(__cdecl*)(CallWords)>(call.function)(words); break;
      case ValueShape::Double: reinterpret_cast<double(__cdecl*)(CallWords)>(call.function)(words); break;
      case ValueShape::Single: reinterpret_cast<float(__cdecl*)(CallWords)>(call.function)(words); break;
      case ValueShape::String:
      case ValueShape::Object:
      case ValueShape::Array:
        returned = reinterpret_cast<void*(__cdecl*)(CallWords)>(call.function)(words);
        break;
      default: reinterpret_cast<uint32_t(__cdecl*)(CallWords)>(call.function)(words); break;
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
    EXPECT_TRUE(cls && !pluginClasses_.count(raised->className) &&
                cls->IsA(Host().Classes().Find("RuntimeException")))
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
        reinterpret_cast<int64_t (*)(HostObject, int32_t)>(p.getter)(self, p.param);
        break;
      case ValueShape::Double:
        reinterpret_cast<double (*)(HostObject, int32_t)>(p.getter)(self, p.param);
        break;
      case ValueShape::String:
      case ValueShape::Object:
        CheckException(what);
        Host().Drop(reinterpret_cast<void* (*)(HostObject, int32_t)>(p.getter)(self, p.param));
        break;
      default: reinterpret_cast<uint32_t (*)(HostObject, int32_t)>(p.getter)(self, p.param); break;
    }
    CheckException(what);
  }
  void Set(HostObject self, const std::string& owner, const HostProperty& p, int v) {
    const std::string what = owner + "." + p.name + " write, variant " + std::to_string(v);
    std::vector<const void*> owned;
    const ValueShape shape = ShapeOfType(p.type);
    const uint64_t value = Hostile(shape, p.type, v, owned);
    if (shape == ValueShape::Int64 || shape == ValueShape::Double)
      reinterpret_cast<void (*)(HostObject, int32_t, uint64_t)>(p.setter)(self, p.param, value);
    else
      reinterpret_cast<void (*)(HostObject, int32_t, uint32_t)>(p.setter)(self, p.param,
                                                                          static_cast<uint32_t>(value));
    CheckException(what);
    for (const void* o : owned) Host().Drop(o);
  }

  // The integer fields a program can write, set to 0, extremes or a closed handle.
  void Spoil(HostObject self, const HostClassImpl& cls, int v) {
    for (const HostProperty& p : cls.members.properties)
      if (p.setter && ShapeOfType(p.type) == ValueShape::Int32) {
        if (IsStandardAccessor(p.setter))
          Host().Set<int32_t>(self, p.name, static_cast<int32_t>(Hostile(ValueShape::Int32, p.type, v, unused_)));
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

  // After each piece of the sweep nothing may stay behind.
  void ExpectClean(const std::string& what) {
    const auto problems = Host().Problems();
    for (size_t i = reported_; i < problems.size(); ++i) ADD_FAILURE() << what << ": " << problems[i];
    reported_ = problems.size();
    EXPECT_EQ(Host().LiveBlocks(), 0u) << what;
  }

  std::set<std::string> pluginClasses_;
  std::vector<const void*> unused_;
  int32_t stale_ = 0;
  size_t reported_ = 0;
  std::map<std::string, int> raised_;
};

TEST_F(BadInputSweep, EveryMemberSurvivesHostileInputWithDialogsAndSpoolerChangesRefusedByPatch) {
  ASSERT_FALSE(pluginClasses_.empty());
  size_t calls = 0;
  for (const std::string& name : Host().RegisteredClasses()) {
    const HostClassImpl& cls = *Host().Classes().Find(name);
    for (const HostMethod& m : cls.members.sharedMethods) {
      auto parsed = ParseDeclaration(m.declaration);
      ASSERT_TRUE(parsed) << m.declaration;
      for (int v = 0; v < kVariants; ++v, ++calls) Invoke({name + "." + m.declaration, m.function, *parsed, nullptr}, v);
      ExpectClean(name + "." + m.declaration);
    }
    // A fresh object without a constructor run, then one per constructor and argument variant.
    std::vector<std::pair<const Call*, int>> makes{{nullptr, 0}};
    HostObject probe = Host().New(name);
    const std::vector<Call> constructors = Methods(probe, cls, true);
    Host().Drop(probe);
    for (const Call& c : constructors)
      for (int v = 0; v < kVariants; ++v) makes.push_back({&c, v});
    for (const auto& [constructor, cv] : makes) {
      HostObject self = Host().New(name);
      ASSERT_NE(self, nullptr) << name;
      std::string made = "New " + name;
      if (constructor) {
        Invoke({constructor->what, constructor->function, constructor->declaration, self}, cv);
        made += " by " + constructor->what + " variant " + std::to_string(cv);
      }
      for (int spoiled = -1; spoiled < kVariants; ++spoiled) {
        if (spoiled >= 0) Spoil(self, cls, spoiled);
        for (const Call& c : Methods(self, cls, false))
          for (int v = 0; v < kVariants; ++v, ++calls) Invoke(c, v);
        SweepProperties(self, cls);
      }
      Host().Drop(self);
      ExpectClean(made);
    }
  }
  for (const std::string& name : Host().RegisteredModules()) {
    const HostModule& module = *Host().Classes().FindModule(name);
    for (const HostMethod& m : module.members.methods) {
      auto parsed = ParseDeclaration(m.declaration);
      ASSERT_TRUE(parsed) << m.declaration;
      for (int v = 0; v < kVariants; ++v, ++calls) Invoke({name + "." + m.declaration, m.function, *parsed, nullptr}, v);
      ExpectClean(name + "." + m.declaration);
    }
    for (const HostProperty& p : module.members.properties)
      for (int v = 0; v < kVariants; ++v) {
        if (p.setter) Set(nullptr, name, p, v);
        if (p.getter) Get(nullptr, name, p);
      }
    ExpectClean(name + " properties");
  }
  EXPECT_GT(calls, 1000u);
  // The empty device modes and printers must have been refused as such, not silently.
  EXPECT_GT(raised_["NilObjectException"], 0);
  for (const auto& [cls, n] : raised_) std::printf("%s raised %d times\n", cls.c_str(), n);
  std::printf("%u method calls\n", static_cast<unsigned>(calls));
}

}  // namespace
