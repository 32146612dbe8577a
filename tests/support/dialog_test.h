// Fixture for host programs that use the Print and Page Setup dialog classes of the built
// plug-in, with the names of their members and helpers for the blocks the plug-in hands over.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <optional>
#include <span>
#include <set>
#include <string>

#include "support/device_mode_test.h"
#include "members.h"

inline constexpr char kPrintDialog[] = "WindowsPrintDialogZRQ";
inline constexpr char kPageSetupDialog[] = "WindowsPageSetupDialogZRQ";
inline constexpr auto& kGetDevNames = member::dialog::GetDevNames;
inline constexpr auto& kSetDevNames = member::dialog::SetDevNames;
inline constexpr auto& kGetPageRange = member::print_dialog::getPageRange;
inline constexpr auto& kSetPageRange = member::print_dialog::setPageRange;

// The desktop target bit of the dialog classes and their methods.
inline constexpr uint32_t kDesktop = 0x200;

struct SdkConstant {
  const char* name;
  long long value;
};

// The class as registered, in the shape that both dialog classes share: a desktop class
// without class constructor, with a destructor, properties of flags 2 and desktop methods.
struct RegisteredDialog {
  std::vector<std::string> properties;  // "Name as Type"
  std::vector<std::string> methods;
  std::vector<std::string> constants;   // "NAME = value"
};

inline RegisteredDialog ReadDialogClass(const HostClassImpl& cls) {
  EXPECT_EQ(cls.flags, kDesktop);
  EXPECT_EQ(cls.constructor, nullptr);
  EXPECT_NE(cls.destructor, nullptr);
  RegisteredDialog r;
  for (const auto& p : cls.members.properties) {
    r.properties.push_back(p.name + " as " + p.type);
    EXPECT_EQ(p.flags, 2u) << p.name;
  }
  for (const auto& m : cls.members.methods) {
    r.methods.push_back(m.declaration);
    EXPECT_EQ(m.flags, kDesktop) << m.declaration;
  }
  for (const auto& c : cls.members.constants) r.constants.push_back(c.name + " = " + c.value);
  return r;
}

// The constants as the SDK headers give them, in decimal.
inline std::vector<std::string> SdkConstants(std::span<const SdkConstant> constants) {
  std::vector<std::string> texts;
  for (const SdkConstant& c : constants) texts.push_back(std::string(c.name) + " = " + std::to_string(c.value));
  return texts;
}

struct DeviceNamesRead {
  bool result = false;
  std::optional<std::string> driver, device, output;
  HostInteger flags = 0;
};

class DialogProgram : public DeviceModeProgram {
 protected:
  HostObject NewDialog(const char* className) { return Host().New(className, "Constructor"); }

  // A host Window (or DesktopWindow) with a real top-level window behind it.
  HostObject NewWindow(HWND* handle, const char* className = "Window") {
    HostObject window = Host().Builtins().NewWindowObject(className);
    *handle = reinterpret_cast<HWND>(Host().Values().LiveObject(window, "test")->integers["Handle"]);
    return window;
  }

  bool SetDevNames(HostObject dialog, std::string_view driver, std::string_view device,
                   std::string_view output, HostInteger flags) {
    HostString d = Text(driver, host_encoding::kUTF8), v = Text(device, host_encoding::kUTF8),
               o = Text(output, host_encoding::kUTF8);
    bool result = Host().Call<HostBoolean>(dialog, kSetDevNames, d, v, o, flags);
    for (HostString s : {d, v, o}) Host().Drop(s);
    return result;
  }
  // The program's variables start out holding something, which the call must replace.
  DeviceNamesRead GetDevNames(HostObject dialog) {
    HostString slots[3] = {Text("old driver"), Text("old device"), Text("old output")};
    DeviceNamesRead read;
    read.flags = 77;
    read.result = Host().Call<HostBoolean>(dialog, kGetDevNames, &slots[0], &slots[1], &slots[2],
                                           &read.flags);
    read.driver = TakeString(slots[0]);
    read.device = TakeString(slots[1]);
    read.output = TakeString(slots[2]);
    return read;
  }

  // Names the queue RawCap and hands the dialog a landscape device mode for it, which the
  // caller drops.
  HostObject ChooseRawCapInLandscape(HostObject dialog) {
    EXPECT_TRUE(SetDevNames(dialog, "winspool", "RawCap", "CUPS:RawCap", 0));
    HostObject mode = NewDeviceMode();
    SetName(mode, "DeviceName", "RawCap");
    // The paper too: 64-bit Wine's Page Setup preview divides by the paper width of a device
    // mode that names none, and the process dies.
    Host().Set<HostInteger>(mode, "Fields", DM_ORIENTATION | DM_PAPERSIZE);
    Host().Set<HostInteger>(mode, "PaperSize", DMPAPER_LETTER);
    Host().Set<HostInteger>(mode, "Orientation", DMORIENT_LANDSCAPE);
    Host().Set<HostObject>(dialog, "DevMode", mode);
    return mode;
  }

  // Without a record: the device names and mode are refused and read back as nothing.
  void ExpectDeviceMembersInert(HostObject dialog) {
    EXPECT_FALSE(SetDevNames(dialog, "a", "b", "c", 1));
    EXPECT_FALSE(GetDevNames(dialog).result);
    HostObject mode = NewDeviceMode();
    Host().Set<HostObject>(dialog, "DevMode", mode);
    EXPECT_EQ(Host().Get<HostObject>(dialog, "DevMode"), nullptr);
    Host().Drop(mode);
  }

  // The block the plug-in made with GlobalAlloc during body; null unless exactly one.
  template <typename Body>
  HGLOBAL NewBlockDuring(Body body) {
    std::set<HGLOBAL> before = Host().LiveBlockHandles();
    body();
    HGLOBAL made = nullptr;
    for (HGLOBAL block : Host().LiveBlockHandles()) {
      if (before.count(block)) continue;
      if (made) return nullptr;
      made = block;
    }
    return made;
  }
};

// Windows requires hDevMode and hDevNames to be movable handles (Wine takes fixed ones too):
// locking gives a pointer other than the handle, and that pointer leads back to the handle.
inline void ExpectMovable(HGLOBAL block) {
  void* data = GlobalLock(block);
  EXPECT_NE(data, static_cast<void*>(block)) << "a fixed block";
  EXPECT_EQ(GlobalHandle(data), block);
  GlobalUnlock(block);
}

// Reads or changes a movable block while it is locked.
template <typename Body>
void WithLocked(HGLOBAL block, Body body) {
  void* data = GlobalLock(block);
  ASSERT_NE(data, nullptr);
  body(static_cast<unsigned char*>(data));
  GlobalUnlock(block);
}

inline std::string DefaultPrinter() {
  wchar_t name[256];
  DWORD size = 256;
  if (!GetDefaultPrinterW(name, &size)) return {};
  char utf8[512];
  int n = WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, nullptr, nullptr);
  return n > 0 ? std::string(utf8, n - 1) : std::string();
}
