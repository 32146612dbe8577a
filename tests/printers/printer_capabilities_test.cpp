// WindowsPrinterCapabilitiesZRQ against Wine's PostScript driver, which answers
// DeviceCapabilitiesW from the queue's PPD: the lists of the office printer's queue (a vendor
// PPD with seven trays and duplex) and of the PDF queue equal what their PPD files declare,
// and a tray and duplex chosen by name reach the office printer's captured PostScript.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/capabilities_test.h"
#include "support/ppd_file.h"
#include "support/spool_output.h"
#include "support/members.h"

using ::testing::IsEmpty;
using ::testing::Values;

namespace {

// Wine's driver puts its own automatic bin before the PPD's trays.
constexpr HostInteger kWineAutoBin = 15;  // DMBIN_FORMSOURCE
constexpr HostInteger kDriverBinsFrom = 256;  // DMBIN_USER

std::string OfficeQueue() {
  const char* queue = std::getenv("ZRQ_OFFICE_QUEUE");
  return queue && *queue ? queue : "OfficeCap";
}

// PPD points in tenths of a millimetre, cut as Wine's driver cuts them.
HostInteger Tenths(double points) { return static_cast<HostInteger>(std::floor(points * 254.0 / 72.0 + 1e-9)); }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class QueueCapabilities : public CapabilitiesTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    CapabilitiesTest::SetUp();
    auto ppd = PpdFile::OfQueue(GetParam());
    ASSERT_TRUE(ppd) << "no PPD for " << GetParam();
    ppd_ = *ppd;
    caps_ = NewCapabilities(GetParam());
    ASSERT_NE(caps_, nullptr);
  }
  void TearDown() override {
    Host().Drop(caps_);
    CapabilitiesTest::TearDown();
  }
  PpdFile ppd_;
  HostObject caps_ = nullptr;
};

TEST_P(QueueCapabilities, ListsWhatThePpdDeclares) {
  EXPECT_EQ(Integer(caps_, "Lasterror"), 0);
  EXPECT_EQ(StringProperty(caps_, "PrinterName"), GetParam());
  EXPECT_EQ(StringProperty(caps_, "Port"), "CUPS:" + GetParam());

  std::vector<std::pair<std::string, std::pair<HostInteger, HostInteger>>> declared, listed;
  for (const PpdChoice& size : ppd_.Choices("PageSize")) {
    auto points = ppd_.PaperDimension(size.keyword);
    ASSERT_TRUE(points) << size.keyword;
    declared.push_back({size.text, {Tenths(points->first), Tenths(points->second)}});
  }
  // Two page sizes may share one paper number (the PDF queue's "C5" and "Envelope C5").
  for (const Paper& p : Papers(caps_)) listed.push_back({p.name, {p.width, p.height}});
  EXPECT_EQ(listed, declared);

  std::vector<std::string> trays, bins;
  for (const PpdChoice& slot : ppd_.Choices("InputSlot")) trays.push_back(slot.text);
  std::vector<NamedId> binList = Bins(caps_);
  ASSERT_FALSE(binList.empty());
  EXPECT_EQ(binList.front().id, kWineAutoBin);
  std::set<HostInteger> binIds{kWineAutoBin};
  for (size_t i = 1; i < binList.size(); ++i) {
    bins.push_back(binList[i].name);
    EXPECT_GE(binList[i].id, kDriverBinsFrom) << binList[i].name;
    binIds.insert(binList[i].id);
  }
  EXPECT_EQ(bins, trays);
  EXPECT_EQ(binIds.size(), binList.size()) << "bin IDs repeat";

  bool duplex = false;
  for (const PpdChoice& d : ppd_.Choices("Duplex")) duplex |= d.keyword == "DuplexNoTumble" || d.keyword == "DuplexTumble";
  EXPECT_EQ(Boolean(caps_, "CanDuplex"), duplex);

  std::vector<Dpi> dpi;
  for (const PpdChoice& r : ppd_.Choices("Resolution")) {
    int x = 0, y = 0;
    const int read = std::sscanf(r.keyword.c_str(), "%dx%d", &x, &y);
    ASSERT_GE(read, 1) << r.keyword;
    dpi.push_back({x, read == 2 ? y : x});
  }
  EXPECT_EQ(Resolutions(caps_), dpi);
  EXPECT_EQ(Integer(caps_, "Lasterror"), 0);
}

TEST_P(QueueCapabilities, NumbersAsTheDriverGivesThem) {
  // Wine's driver: copies up to 9999, landscape turned by 90 degrees, no stapling and no media
  // type list (it answers -1 for both, without an error).
  EXPECT_EQ(Integer(caps_, "MaxCopies"), 9999);
  EXPECT_EQ(Integer(caps_, "LandscapeAngle"), 90);
  EXPECT_FALSE(Boolean(caps_, "CanStaple"));
  EXPECT_EQ(Boolean(caps_, "CanColor"), ppd_.Value("ColorDevice") == "True");
  EXPECT_THAT(MediaTypes(caps_), IsEmpty());
  EXPECT_EQ(Integer(caps_, "Lasterror"), 0);
  EXPECT_GT(Integer(caps_, "MaxWidth"), 0);
  EXPECT_GE(Integer(caps_, "MaxWidth"), Integer(caps_, "MinWidth"));
  EXPECT_GE(Integer(caps_, "MaxHeight"), Integer(caps_, "MinHeight"));
  // The fields a device mode can carry for this driver include paper and bin.
  const HostInteger fields = Integer(caps_, "FieldsSupported");
  EXPECT_EQ(fields & DM_PAPERSIZE, DM_PAPERSIZE);
  EXPECT_EQ(fields & DM_DEFAULTSOURCE, DM_DEFAULTSOURCE);
  EXPECT_GT(Integer(caps_, "DriverVersion"), 0);
}

TEST_P(QueueCapabilities, FindsEachNameItListsIgnoringCaseAndNothingElse) {
  for (const NamedId& bin : Bins(caps_)) {
    EXPECT_EQ(Find(caps_, "FindBin", bin.name), bin.id) << bin.name;
    EXPECT_EQ(Find(caps_, "FindBin", Upper(bin.name)), bin.id) << bin.name;
  }
  std::set<std::string> seen;
  for (const Paper& paper : Papers(caps_)) {
    // The first paper of a name is the one found.
    if (!seen.insert(Upper(paper.name)).second) continue;
    EXPECT_EQ(Find(caps_, "FindPaper", paper.name), paper.id) << paper.name;
    EXPECT_EQ(Find(caps_, "FindPaper", Upper(paper.name)), paper.id) << paper.name;
  }
  for (const char* none : {"", "A4 ", " A4", "A", "No such tray"}) {
    EXPECT_EQ(Find(caps_, "FindPaper", none), -1) << none;
    EXPECT_EQ(Find(caps_, "FindBin", none), -1) << none;
  }
  // The IDs are the device mode's paper numbers.
  EXPECT_EQ(Find(caps_, "FindPaper", "a4"), DMPAPER_A4);
}

TEST_P(QueueCapabilities, TheOpenPrintersMethodGivesTheSameObject) {
  HostObject printer = NewPrinter(GetParam());
  ASSERT_NE(printer, nullptr);
  HostObject caps = Host().Call<HostObject>(printer, kPrinterCapabilities, HostObject{nullptr});
  ASSERT_NE(caps, nullptr);
  EXPECT_EQ(Lasterror(printer), 0);
  EXPECT_EQ(StringProperty(caps, "Port"), StringProperty(caps_, "Port"));
  EXPECT_EQ(Papers(caps), Papers(caps_));
  EXPECT_EQ(Bins(caps), Bins(caps_));
  EXPECT_EQ(Resolutions(caps), Resolutions(caps_));
  EXPECT_EQ(Boolean(caps, "CanDuplex"), Boolean(caps_, "CanDuplex"));
  Host().Drop(caps);
  Host().Drop(printer);
}

TEST_P(QueueCapabilities, CheckOfThePrintersOwnSettingsIsEmpty) {
  HostObject printer = NewPrinter(GetParam());
  ASSERT_NE(printer, nullptr);
  HostObject settings = Host().Call<HostObject>(printer, member::printer::GetPrinterSettings);
  ASSERT_NE(settings, nullptr);
  // The default tray (7) is not among the bins, nor need the default resolution be listed.
  EXPECT_EQ(Check(caps_, settings), "");
  // The same for capabilities made for those settings.
  HostObject forSettings = NewCapabilities(GetParam(), settings);
  EXPECT_EQ(Check(forSettings, settings), "");
  EXPECT_EQ(Papers(forSettings), Papers(caps_));
  Host().Drop(forSettings);
  Host().Drop(settings);
  Host().Drop(printer);
}

INSTANTIATE_TEST_SUITE_P(Queues, QueueCapabilities, Values(OfficeQueue(), std::string("PDF")),
                         [](const auto& info) { return info.param; });

class Capabilities : public CapabilitiesTest {
 protected:
  // A device mode with only these fields marked.
  HostObject DevModeWith(HostInteger fields) {
    HostObject dm = Host().New("WindowsDeviceModeZRQ", "Constructor");
    Host().Set<HostInteger>(dm, "Fields", fields);
    return dm;
  }
};

TEST_F(Capabilities, EveryClassAndMemberIsRegisteredConsoleSafe) {
  for (const char* name : {kCapabilities, "WindowsPaperZRQ", "WindowsPaperBinZRQ", "WindowsResolutionZRQ",
                           "WindowsMediaTypeZRQ"}) {
    const HostClassImpl* cls = Host().Classes().Find(name);
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_EQ(cls->flags, host_record::kConsoleSafe) << name;
    for (const HostMethod& m : cls->members.methods) EXPECT_EQ(m.flags, host_record::kConsoleSafe) << m.declaration;
    for (const HostProperty& p : cls->members.properties) EXPECT_EQ(p.flags, host_record::kConsoleSafe) << name << "." << p.name;
    EXPECT_FALSE(cls->members.properties.empty()) << name;
  }
  for (const HostMethod& m : Host().Classes().Find("WindowsPrinterZRQ")->members.methods) {
    if (m.declaration == kPrinterCapabilities) {
      EXPECT_EQ(m.flags, host_record::kConsoleSafe);
    }
  }
}

TEST_F(Capabilities, UnknownPrinterRaisesNothingAndListsNothing) {
  HostObject caps = NewCapabilities("No such printer ZRQ");
  ASSERT_NE(caps, nullptr);
  EXPECT_FALSE(Host().TakeException());
  EXPECT_EQ(Integer(caps, "Lasterror"), ERROR_INVALID_PRINTER_NAME);
  EXPECT_EQ(StringProperty(caps, "Port"), std::nullopt);
  EXPECT_THAT(Papers(caps), IsEmpty());
  EXPECT_THAT(Bins(caps), IsEmpty());
  EXPECT_THAT(Resolutions(caps), IsEmpty());
  EXPECT_THAT(MediaTypes(caps), IsEmpty());
  EXPECT_EQ(Find(caps, "FindBin", "Automatically Select"), -1);
  EXPECT_FALSE(Boolean(caps, "CanDuplex"));
  EXPECT_EQ(Integer(caps, "MaxCopies"), 0);
  // It offers nothing: a marked paper is reported.
  HostObject dm = DevModeWith(DM_PAPERSIZE);
  Host().Set<HostInteger>(dm, "PaperSize", DMPAPER_A4);
  EXPECT_EQ(Check(caps, dm), "paper 9 is not offered\r\n");
  EXPECT_EQ(Integer(caps, "Lasterror"), ERROR_INVALID_PRINTER_NAME);
  Host().Drop(dm);
  Host().Drop(caps);
}

// A printer that was not found has nothing to list, but an array the host cannot make is still
// memory: each list method raises (the nil it then gives cannot be helped). A host without an
// array constructor is not out of memory: it says so in Lasterror and raises nothing.
TEST_F(Capabilities, UnknownPrinterWithoutAnArrayRaisesForMemoryOnly) {
  const char* const lists[] = {member::capabilities::Papers, member::capabilities::Bins,
                               member::capabilities::Resolutions, member::capabilities::MediaTypes};
  HostObject caps = NewCapabilities("No such printer ZRQ");
  for (const char* list : lists) {
    SCOPED_TRACE(list);
    Host().Failures().Start(FailurePlan{FailureKind::Host, 1, false, "RuntimeArrayCreateSingleDimBoundedArray"});
    EXPECT_EQ(Host().Call<HostArray>(caps, list), nullptr);
    EXPECT_EQ(Host().Failures().Injected(), 1);
    Host().Failures().Start();
    EXPECT_EQ(Raised(), "OutOfMemoryException: Failed to allocate memory.");
    EXPECT_EQ(Integer(caps, "Lasterror"), ERROR_INVALID_PRINTER_NAME);
  }
  Host().Drop(caps);

  Start({.missing = {"RuntimeArrayCreateSingleDimBoundedArray"}});
  caps = NewCapabilities("No such printer ZRQ");
  for (const char* list : lists) {
    SCOPED_TRACE(list);
    EXPECT_EQ(Host().Call<HostArray>(caps, list), nullptr);
    EXPECT_EQ(Raised(), "");
    EXPECT_EQ(Integer(caps, "Lasterror"), ERROR_PROC_NOT_FOUND);
  }
  Host().Drop(caps);
}

TEST_F(Capabilities, CheckReportsEachSettingTheQueueDoesNotOffer) {
  HostObject pdf = NewCapabilities("PDF");
  ASSERT_NE(pdf, nullptr);
  ASSERT_FALSE(Boolean(pdf, "CanDuplex"));
  HostInteger unlisted = 1;
  for (const Paper& p : Papers(pdf)) unlisted = std::max(unlisted, p.id + 1);
  HostObject dm = DevModeWith(DM_PAPERSIZE | DM_DEFAULTSOURCE | DM_DUPLEX | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION);
  Host().Set<HostInteger>(dm, "PaperSize", unlisted);
  Host().Set<HostInteger>(dm, "DefaultSource", DMBIN_MANUAL);
  Host().Set<HostInteger>(dm, "Duplex", DMDUP_VERTICAL);
  Host().Set<HostInteger>(dm, "Copies", 10000);
  Host().Set<HostInteger>(dm, "PrintQuality", 333);
  Host().Set<HostInteger>(dm, "YResolution", 333);
  EXPECT_EQ(Check(pdf, dm), "paper " + std::to_string(unlisted) + " is not offered\r\nbin 4 is not offered\r\n" +
                                "duplex 2 is not offered\r\ncopies 10000 is not offered: at most 9999\r\n" +
                                "resolution 333 x 333 is not offered\r\n");
  // What it does offer is not reported.
  Host().Set<HostInteger>(dm, "PaperSize", Find(pdf, "FindPaper", "A5"));
  Host().Set<HostInteger>(dm, "DefaultSource", Bins(pdf).at(0).id);
  Host().Set<HostInteger>(dm, "Duplex", DMDUP_SIMPLEX);
  Host().Set<HostInteger>(dm, "Copies", 9999);
  Host().Set<HostInteger>(dm, "PrintQuality", 600);
  Host().Set<HostInteger>(dm, "YResolution", 600);
  EXPECT_EQ(Check(pdf, dm), "");
  Host().Drop(dm);
  Host().Drop(pdf);
}

TEST_F(Capabilities, CheckOfNilRaises) {
  HostObject caps = NewCapabilities("PDF");
  EXPECT_EQ(Host().Call<HostString>(caps, member::capabilities::Check, HostObject{nullptr}),
            nullptr);
  auto raised = Host().TakeException();
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->className, "NilObjectException");
  Host().Drop(caps);
}

// The tray is chosen by its name and duplex only where the driver says it can: the job that a
// printer Graphics prints with that device mode carries the PPD's code for both.
TEST_F(Capabilities, TrayChosenByNameAndDuplexReachTheOfficePrinter) {
  const std::string queue = OfficeQueue();
  auto ppd = PpdFile::OfQueue(queue);
  ASSERT_TRUE(ppd);
  const std::vector<PpdChoice>& slots = ppd->Choices("InputSlot");
  ASSERT_GE(slots.size(), 3u);
  const PpdChoice& tray = slots[2];  // not the PPD's default tray, whose code CUPS adds anyway
  PpdChoice longEdge;
  for (const PpdChoice& d : ppd->Choices("Duplex"))
    if (d.keyword == "DuplexNoTumble") longEdge = d;
  ASSERT_FALSE(longEdge.code.empty());

  HostObject printer = NewPrinter(queue);
  ASSERT_NE(printer, nullptr);
  HostObject dm = Host().Call<HostObject>(printer, member::printer::GetPrinterSettings);
  ASSERT_NE(dm, nullptr);
  HostObject caps = Host().Call<HostObject>(printer, kPrinterCapabilities, dm);
  ASSERT_NE(caps, nullptr);
  const HostInteger bin = Find(caps, "FindBin", tray.text);
  ASSERT_GE(bin, kDriverBinsFrom);
  ASSERT_TRUE(Boolean(caps, "CanDuplex"));
  Host().Set<HostInteger>(dm, "DefaultSource", bin);
  Host().Set<HostInteger>(dm, "Duplex", DMDUP_VERTICAL);
  Host().Set<HostInteger>(dm, "Fields", Integer(dm, "Fields") | DM_DEFAULTSOURCE | DM_DUPLEX);
  EXPECT_EQ(Check(caps, dm), "");

  const std::string folder = spool_output::OfficeCaptureFolder();
  const auto before = spool_output::Names(folder);
  const std::string title = spool_output::UniqueName("zrq-tray-duplex");
  HostObject g = Host().Graphics().NewPrinterGraphics(std::wstring(queue.begin(), queue.end()), RecordOf(dm),
                                                      std::wstring(title.begin(), title.end()));
  ASSERT_NE(g, nullptr);
  Host().Graphics().DrawText(g, L"Tray and duplex chosen by name", 300, 300);
  Host().Drop(g);
  std::string job;
  ASSERT_TRUE(spool_output::WaitForCaptureWith(folder, before, title, job)) << title;
  // CUPS puts a block with the PPD's defaults first: the choice is the feature Wine writes.
  auto feature = [&](const std::string& main, const PpdChoice& choice) {
    const std::string begin = "%%BeginFeature: *" + main + " " + choice.keyword;
    const size_t at = job.find(begin);
    if (at == std::string::npos) return std::string("no \"") + begin + "\"";
    const size_t end = job.find("%%EndFeature", at);
    const std::string body = job.substr(at + begin.size(), end == std::string::npos ? std::string::npos : end - at - begin.size());
    return body.find(choice.code) == std::string::npos ? "\"" + begin + "\" without the PPD's code" : std::string();
  };
  EXPECT_EQ(feature("InputSlot", tray), "");
  EXPECT_EQ(feature("Duplex", longEdge), "");
  Host().Drop(caps);
  Host().Drop(dm);
  Host().Drop(printer);
}

}  // namespace
