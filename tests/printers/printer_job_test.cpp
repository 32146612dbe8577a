// The class table of WindowsPrinterJobZRQ: its properties and the spooler's constants.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <string>
#include <utility>
#include <vector>

#include "support/printer_fixture.h"

using ::testing::ElementsAre;

namespace {

// Compares the registered class table of WindowsPrinterJobZRQ with fixed expectations, without
// opening a printer or a job in the tests themselves. One test walks the property list for order
// and flags; the other reads constants back as text and compares them as numbers. Both find the
// class by the name below, so the tables here have to be edited together with the class.
constexpr char kJob[] = "WindowsPrinterJobZRQ";

using JobClass = PrinterTest;

TEST_F(JobClass, PropertiesAreRegisteredInOrderWithTheirFlags) {
  const HostClassImpl* cls = Host().Classes().Find(kJob);
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->members.methods.empty());
  std::vector<std::string> names;
  for (const HostProperty& p : cls->members.properties) {
    names.push_back(p.name);
    // Submitted is the one property with flags of its own. The name is streamed so that a mismatch
    // inside the loop tells which property it was.
    EXPECT_EQ(p.flags, p.name == "Submitted" ? 0x30Au : 6u) << p.name;
  }
  // ElementsAre checks count and order as well as names, so a new property must be entered here at
  // its registered place.
  EXPECT_THAT(names, ElementsAre("PrinterName", "MachineName", "UserName", "Document", "NotifyName", "Datatype",
                                 "PrintProcessor", "Parameters", "DriverName", "StatusString", "DevMode",
                                 "Submitted", "JobID", "Status", "Priority", "Position", "StartTime", "UntilTime",
                                 "TotalPages", "Size", "Time", "PagesPrinted", "StatusText"));
}

TEST_F(JobClass, ConstantsAreTheSpoolersValues) {
  const std::pair<const char*, DWORD> expected[] = {
      {"kPriorityNo", NO_PRIORITY},
      {"kPriorityMin", MIN_PRIORITY},
      {"kPriorityDefault", DEF_PRIORITY},
      {"kPriorityMax", MAX_PRIORITY},
      {"kJobStatusPaused", JOB_STATUS_PAUSED},
      {"kJobStatusError", JOB_STATUS_ERROR},
      {"kJobStatusDeleting", JOB_STATUS_DELETING},
      {"kJobStatusSpooling", JOB_STATUS_SPOOLING},
      {"kJobStatusPrinting", JOB_STATUS_PRINTING},
      {"kJobStatusOffline", JOB_STATUS_OFFLINE},
      {"kJobStatusPaperOut", JOB_STATUS_PAPEROUT},
      {"kJobStatusPrinted", JOB_STATUS_PRINTED},
      {"kJobStatusDeleted", JOB_STATUS_DELETED},
      {"kJobStatusBlockedDeviceQueue", JOB_STATUS_BLOCKED_DEVQ},
      {"kJobStatusUserIntervention", JOB_STATUS_USER_INTERVENTION},
      {"kJobStatusRestart", JOB_STATUS_RESTART},
      {"kJobStatusComplete", JOB_STATUS_COMPLETE},
      // The Windows SDK's values; MinGW's headers lack these names.
      {"kJobStatusRetained", 0x2000},
      {"kJobStatusRenderingLocally", 0x4000},
  };
  for (const auto& [name, value] : expected) {
    const std::string text = Host().Constant(kJob, name);
    // The host may write a constant in hex or in decimal: "&h2000" loses its two-character prefix
    // and parses in base 16 to 8192, while "99" parses as it stands.
    const long long parsed = text.rfind("&h", 0) == 0 ? std::stoll(text.substr(2), nullptr, 16) : std::stoll(text);
    EXPECT_EQ(parsed, static_cast<long long>(value)) << name;
  }
}

}  // namespace
