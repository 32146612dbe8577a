/*
 * Supplies the host's built-in classes and functions: text from Variant and FolderItem,
 * MemoryBlocks, Date constructors, and window objects over real Win32 windows. Install completes
 * classes that must already be registered, and AddFunctions enters the free functions into the
 * table under their names. Those functions and the Date constructors receive no host, so they
 * reach it through SimHost::Current(). Objects and strings are made in the shared HostValues,
 * while windows and the log of Date constructions are kept in HostBuiltins itself.
 */
#include "host_builtins.h"

#include "host_encodings.h"
#include "sim_host.h"

namespace {

constexpr const char kDateWithOffset[] =
    "Constructor(Year as Integer, Month as Integer, Day as Integer, Hour as Integer, Minute as Integer, "
    "Second as Integer, GMTOffset as Double)";
// Both declarations are lookup keys, compared as whole strings. Spacing and the lower-case hour,
// minute and second belong to the key; tidying them would make the constructor impossible to find.
constexpr const char kDateSixFields[] =
    "Constructor(Year as Integer, Month as Integer, Day as Integer, hour as Integer, minute as Integer, "
    "second as Integer)";
// In the order of the constructors' parameters, because SetDate pairs names and values by index.
constexpr const char* kDateFields[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};

// The host functions of this file, called by the plug-in with no context: each reaches the
// host through the global, and hands it to what it calls.

// A new reference to one of the object's string properties, nil when it has none.
HostString StringProperty(SimHost& host, HostObject o, const char* name, const char* operation) {
  auto* live = host.Values().LiveObject(o, operation);
  if (!live) return nullptr;
  // Counted only for a live object, so a call on a bad one uses up no failure point.
  if (host.Failures().Fails(FailureKind::Host, operation)) return nullptr;
  auto found = live->strings.find(name);
  if (found == live->strings.end() || !found->second) return nullptr;
  // The object keeps its own reference; this one is for the caller, who has to release it.
  host.Values().Retain(found->second, operation);
  return found->second;
}

// The last argument labels the liveness check and names the failure point, and is the same name as
// in the function table.
HostString VariantText(HostObject variant) {
  return StringProperty(SimHost::Current(), variant, "StringValue", "VariantToString");
}

HostString FolderItemPath(HostObject item) {
  return StringProperty(SimHost::Current(), item, "NativePath", "REALpathFromFolderItem");
}

HostObject NewBlock(int32_t size) {
  SimHost& host = SimHost::Current();
  HostClassImpl* cls = host.Classes().Find("MemoryBlock");
  // A negative size is refused before the cast to size_t, which would turn -1 into the largest
  // size there is. Zero is passed on.
  if (size < 0) return nullptr;
  if (host.Failures().Fails(FailureKind::Host, "newMemoryBlock")) return nullptr;
  // Running out of memory becomes nil, so that no C++ exception passes into the plug-in that
  // called.
  try {
    return host.Values().NewObject(cls, static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Gives the block only when it is live and exactly of class MemoryBlock. A live object of another
// class is recorded as a problem and treated as nil.
HostObjectImpl* LiveBlock(SimHost& host, HostObject block, const char* operation) {
  auto* live = host.Values().LiveObject(block, operation);
  if (live && live->cls->name != "MemoryBlock") {
    host.AddProblem(std::string(operation) + ": " + live->Describe() + " is not a MemoryBlock");
    return nullptr;
  }
  return live;
}

void* BlockPointer(HostObject block) {
  SimHost& host = SimHost::Current();
  auto* live = LiveBlock(host, block, "memoryBlockGetPtr");
  // The block is checked first, so a wrong object is reported even when the configuration turns
  // pointers off and the answer is null anyway.
  return live && host.Config().memoryBlockPointers ? live->Data() : nullptr;
}

HostInteger BlockSize(HostObject block) {
  auto* live = LiveBlock(SimHost::Current(), block, "memoryBlockGetSize");
  // 0 stands both for an empty block and for one that is not live.
  return live ? static_cast<HostInteger>(live->dataSize) : 0;
}

}  // namespace

// Both callers pass an object they have just made; the new string's reference then belongs to that
// object.
void HostBuiltins::SetString(HostObject o, const char* name, std::string_view utf8) {
  auto* live = values_.LiveObject(o, "host");
  live->strings[name] = values_.NewString(utf8, host_encoding::kUTF8);
}

// DestroyWindow works only on the thread that made the window, so the host has to end on the
// thread that created its windows.
HostBuiltins::~HostBuiltins() {
  // Children were made after their parents: destroy them first.
  for (auto w = windows_.rbegin(); w != windows_.rend(); ++w) DestroyWindow(*w);
}

void HostBuiltins::Install(HostClasses& classes, DateConstructors dates) {
  HostClassImpl* exception = classes.Find("RuntimeException");
  exception->integerProperties["ErrorNumber"] = 0;
  exception->stringProperties.insert("Message");
  classes.Find("Variant")->stringProperties.insert("StringValue");
  classes.Find("FolderItem")->stringProperties.insert("NativePath");
  // 0 until NewWindowObject stores the real handle in its object.
  for (const char* name : {"Window", "DesktopWindow", "Control", "DesktopControl"})
    classes.Find(name)->integerProperties["Handle"] = 0;

  HostClassImpl* date = classes.Find("Date");
  for (const char* field : kDateFields) date->integerProperties[field] = 0;
  // WithGMTOffset passes both tests and installs both constructors, None installs neither, and any
  // other value just the six-field one.
  if (dates == DateConstructors::WithGMTOffset)
    date->methods[kDateWithOffset] = reinterpret_cast<void*>(&HostBuiltins::DateWithOffset);
  if (dates != DateConstructors::None)
    date->methods[kDateSixFields] = reinterpret_cast<void*>(&HostBuiltins::DateSixFields);
}

// The casts drop the signatures, so the compiler cannot notice when a function's parameters no
// longer match what the plug-in calls.
void HostBuiltins::AddFunctions(HostFunctionTable& table) {
  table["VariantToString"] = reinterpret_cast<void*>(&VariantText);
  table["REALpathFromFolderItem"] = reinterpret_cast<void*>(&FolderItemPath);
  table["newMemoryBlock"] = reinterpret_cast<void*>(&NewBlock);
  table["memoryBlockGetPtr"] = reinterpret_cast<void*>(&BlockPointer);
  table["memoryBlockGetSize"] = reinterpret_cast<void*>(&BlockSize);
}

HostObject HostBuiltins::NewVariant(std::string_view utf8) {
  HostObject variant = values_.NewObject("Variant");
  SetString(variant, "StringValue", utf8);
  return variant;
}

HostObject HostBuiltins::NewFolderItem(std::string_view nativePathUtf8) {
  HostObject item = values_.NewObject("FolderItem");
  SetString(item, "NativePath", nativePathUtf8);
  return item;
}

HWND HostBuiltins::NewWindow(HWND parent) {
  // The static initialiser registers the window class once, at the first call; later calls reuse
  // the name.
  static const wchar_t* const kClass = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZRQSimHostWindow";
    RegisterClassW(&wc);
    return wc.lpszClassName;
  }();
  // With a parent this makes a child button, without one a top-level window that is not shown.
  HWND window = parent ? CreateWindowExW(0, L"BUTTON", L"Control", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, parent,
                                         nullptr, GetModuleHandleW(nullptr), nullptr)
                       : CreateWindowExW(0, kClass, L"Window", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, nullptr,
                                         nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) {
    report_("cannot create a window, error " + std::to_string(GetLastError()) + " (is the virtual display up?)");
    return nullptr;
  }
  // Added in order of creation, which the destructor relies on when it walks backwards.
  windows_.push_back(window);
  return window;
}

HostObject HostBuiltins::NewWindowObject(const char* className) {
  const std::string_view name = className;
  const bool control = name == "Control" || name == "DesktopControl";
  // A control needs a parent, so the inner call makes a top-level window first: "Control" adds two
  // windows, "Window" one.
  HWND window = NewWindow(control ? NewWindow(nullptr) : nullptr);
  HostObject object = values_.NewObject(name);
  values_.LiveObject(object, "host")->integers["Handle"] =
      static_cast<HostInteger>(reinterpret_cast<intptr_t>(window));
  return object;
}

// A Date constructor, which the plug-in finds with REALLoadObjectMethod and calls with no context.
void HostBuiltins::SetDate(HostObject self, const DateConstruction& construction) {
  SimHost& host = SimHost::Current();
  // Logged before the object is checked, so DateConstructions also lists a call made on an object
  // that is not live.
  host.Builtins().dates_.push_back(construction);
  auto* live = host.Values().LiveObject(self, "Date constructor");
  if (!live) return;
  for (size_t i = 0; i < construction.fields.size(); ++i) live->integers[kDateFields[i]] = construction.fields[i];
}

void HostBuiltins::DateWithOffset(HostObject self, HostInteger year, HostInteger month, HostInteger day,
                                  HostInteger hour, HostInteger minute, HostInteger second, double gmtOffset) {
  SetDate(self, {{year, month, day, hour, minute, second}, gmtOffset});
}

void HostBuiltins::DateSixFields(HostObject self, HostInteger year, HostInteger month, HostInteger day,
                                 HostInteger hour, HostInteger minute, HostInteger second) {
  // An absent offset keeps this constructor apart from the longer one called with an offset of 0.
  SetDate(self, {{year, month, day, hour, minute, second}, std::nullopt});
}
