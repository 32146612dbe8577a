// The members that use host functions an older runtime lacks, on such a host: Xojo 2014r2.1 has
// no PluginObjectArrayInsertProc, REALGetPropValueInteger, REALSetPropValueInteger or
// REALGraphicsReleaseDC. A 32-bit plug-in falls back to RuntimeArrayDirectGetInsertProc and
// REALGetPropValueInt/REALSetPropValueInt; a 64-bit one must not (they are 32-bit only), so its
// lists are empty with ERROR_PROC_NOT_FOUND, never an out-of-memory report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/capabilities_test.h"
#include "support/members.h"

using ::testing::Each;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

constexpr bool kOn32Bit = sizeof(HostInteger) == 4;

HostConfig Runtime2014r21() {
  return {.version = 2014.021,
          .missing = {"PluginObjectArrayInsertProc", "REALGetPropValueInteger", "REALSetPropValueInteger",
                      "REALGraphicsReleaseDC"}};
}

// What a list member gave: its length (none for nil) and the Lasterror of the object that
// keeps the call's status (none for the shared listings).
struct ListAnswer {
  std::optional<size_t> count;
  std::optional<HostInteger> lasterror;
  bool operator==(const ListAnswer&) const = default;
};

void PrintTo(const ListAnswer& a, std::ostream* os) {
  *os << (a.count ? std::to_string(*a.count) + " items" : "nil");
  if (a.lasterror) *os << ", Lasterror " << *a.lasterror;
}

class OlderHost : public CapabilitiesTest {
 public:
  using CapabilitiesTest::Host;
  using CapabilitiesTest::Lasterror;
  using CapabilitiesTest::NewCapabilities;
  using CapabilitiesTest::NewPrinter;
  using CapabilitiesTest::Start;

  std::optional<size_t> Count(HostArray list) {
    if (!list) return std::nullopt;
    const size_t count = Host().Values().LiveArray(list, "test")->items.size();
    Host().Drop(list);
    return count;
  }
  ListAnswer Shared(const char* declaration, auto... args) {
    return {Count(Host().CallShared<HostArray>("WindowsPrinterInfoZRQ", declaration, args...)), std::nullopt};
  }
  ListAnswer OnPrinter(const char* declaration) {
    HostObject printer = NewPrinter("PDF");
    ListAnswer answer{Count(Host().Call<HostArray>(printer, declaration)), std::nullopt};
    answer.lasterror = Lasterror(printer);
    Host().Drop(printer);
    return answer;
  }
  // The office printer's driver: seven trays, several papers and resolutions.
  ListAnswer OnCapabilities(const char* declaration) {
    HostObject caps = NewCapabilities("OfficeCap");
    ListAnswer answer{Count(Host().Call<HostArray>(caps, declaration)), std::nullopt};
    answer.lasterror = Host().Get<HostInteger>(caps, "Lasterror");
    Host().Drop(caps);
    return answer;
  }
};

struct ListMember {
  const char* what;
  std::function<ListAnswer(OlderHost&)> call;
};

TEST_F(OlderHost, ListsAreWholeThroughTheFallbackOn32BitAndEmptyWithProcNotFoundOn64Bit) {
  const ListMember members[] = {
      {"LocalPrinters", [](OlderHost& t) { return t.Shared(member::printer_info::LocalPrinters); }},
      {"Printers",
       [](OlderHost& t) {
         return t.Shared(member::printer_info::Printers,
                         HostInteger{PRINTER_ENUM_LOCAL}, HostObject{nullptr});
       }},
      {"GetPrinterFormats", [](OlderHost& t) { return t.OnPrinter(member::printer::GetPrinterFormats); }},
      {"Papers", [](OlderHost& t) { return t.OnCapabilities(member::capabilities::Papers); }},
      {"Bins", [](OlderHost& t) { return t.OnCapabilities(member::capabilities::Bins); }},
      {"Resolutions", [](OlderHost& t) { return t.OnCapabilities(member::capabilities::Resolutions); }},
  };
  for (const ListMember& m : members) {
    SCOPED_TRACE(m.what);
    Start();
    const ListAnswer full = m.call(*this);
    ASSERT_GT(full.count.value_or(0), 1u) << "the list must need insertions";
    EXPECT_EQ(full.lasterror.value_or(0), 0);

    // A host without RuntimeUBound is trusted to have taken every object.
    Start({.missing = {"RuntimeUBound"}});
    EXPECT_EQ(m.call(*this), full) << "without RuntimeUBound";

    Start(Runtime2014r21());
    const ListAnswer older = m.call(*this);
    if (kOn32Bit) {
      EXPECT_EQ(older, full);
      EXPECT_GT(Host().LookupCount("RuntimeArrayDirectGetInsertProc"), 0);
    } else {
      EXPECT_EQ(older, (ListAnswer{0, full.lasterror ? std::optional<HostInteger>(ERROR_PROC_NOT_FOUND) : std::nullopt}));
      EXPECT_EQ(Host().LookupCount("RuntimeArrayDirectGetInsertProc"), 0);
    }
    EXPECT_EQ(Raised(), "") << "a missing host function is no memory failure";
  }
}

// A window's handle is its Integer property "Handle": read with the 32-bit fallback on x86, not
// at all on x86-64, where the constructor then says there is no handle.
TEST_F(OlderHost, WindowHandleIsReadThroughTheFallbackOn32BitOnly) {
  Start(Runtime2014r21());
  HostObject window = Host().Builtins().NewWindowObject("Window");
  HostObject info = Host().New("WindowsGraphicsInfoZRQ", member::graphics_info::ConstructorWindow, window);
  if (kOn32Bit) {
    EXPECT_EQ(Raised(), "");
    EXPECT_EQ(Host().Get<HostInteger>(info, "Technology"), DT_RASDISPLAY);
  } else {
    EXPECT_EQ(Raised(), "UnsupportedOperationException: Failed to get window handle");
  }
  EXPECT_EQ(Host().LookupCount("REALGetPropValueInt"), kOn32Bit ? 1 : 0);
  // An exception's ErrorNumber is set through the same family: the raise still carries its message.
  HostObject caps = NewCapabilities("PDF");
  Host().Drop(Host().Call<HostString>(caps, member::capabilities::Check, HostObject{nullptr}));
  EXPECT_EQ(Raised(), "NilObjectException: DevMode is nil");
  EXPECT_EQ(Host().LookupCount("REALSetPropValueInt"), kOn32Bit ? 1 : 0);
  for (HostObject o : {caps, info, window}) Host().Drop(o);
}

// Without REALGraphicsReleaseDC the runtime does not lend the DC: the plug-in takes it as often
// as it needs and gives nothing back, and no flag or second take depends on a release.
TEST_F(OlderHost, GraphicsDCIsTakenWithoutAReleaseAsOftenAsNeeded) {
  Start(Runtime2014r21());
  HostObject graphics = Host().Graphics().NewPrinterGraphics(L"PDF", nullptr, L"zrq-older-host");
  ASSERT_NE(graphics, nullptr);
  constexpr char kModule[] = "GraphicsWinPrintZRQExtensionZRQ";
  for (int page = 0; page < 2; ++page) {
    EXPECT_TRUE(Host().CallModule<HostBoolean>(kModule, member::graphics_module::WinEndPageZRQ, graphics));
    EXPECT_TRUE(Host().CallModule<HostBoolean>(kModule, member::graphics_module::WinStartPageZRQ, graphics));
  }
  HostObject info = Host().CallModule<HostObject>(
      kModule, member::graphics_module::WindowsGraphicsInfoZRQ, graphics);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Host().Get<HostInteger>(info, "Technology"), DT_RASPRINTER);
  Host().Drop(info);
  const HDC dc = Host().Graphics().DCOf(graphics);
  for (int take = 0; take < 2; ++take) {
    HostObject held = Host().New("WindowsGraphicsDeviceContextZRQ", member::graphics_source::ConstructorGraphics, graphics);
    EXPECT_EQ(Raised(), "");
    EXPECT_EQ(reinterpret_cast<HDC>(Host().Get<HostInteger>(held, "Handle")), dc) << "take " << take + 1;
    Host().Call(held, member::graphics_dc::Close);
    EXPECT_EQ(Host().Get<HostInteger>(held, "Handle"), 0);
    EXPECT_EQ(Host().Get<HostObject>(held, "Graphics"), nullptr);
    Host().Drop(held);
  }
  EXPECT_THAT(Host().Graphics().Calls(), Not(IsEmpty()));
  EXPECT_THAT(Host().Graphics().Calls(), Each(StartsWith("DC #"))) << "nothing given back";
  Host().Drop(graphics);
}

}  // namespace
