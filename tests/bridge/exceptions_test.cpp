// Host exceptions raised by the plug-in.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "bridge/exceptions.h"
#include "support/bridge_test.h"

using ::testing::IsEmpty;

namespace {

// The raising code runs through CallPluginCode, as the host calls a routine: the host checks
// every raise against its call into the plug-in.
class Exceptions : public BridgeTest {
 protected:
  // The one exception raised since the last look, as the host program sees it.
  RaisedException Raised() {
    auto raised = Host().Exceptions().Take();
    EXPECT_EQ(raised.size(), 1u);
    return raised.empty() ? RaisedException{} : raised.front();
  }
};

MATCHER_P3(IsRaised, className, message, errorNumber, "") {
  return arg.className == className && arg.message == message && arg.errorNumber == errorNumber;
}

TEST_F(Exceptions, RaiseSetsMessageAndErrorNumber) {
  CallPluginCode([&] { RaiseHostException("NilObjectException", "The printer is nil."); });
  EXPECT_THAT(Raised(), IsRaised("NilObjectException", "The printer is nil.", 0));
  CallPluginCode([&] { RaiseHostException("UnsupportedOperationException", "caf\xC3\xA9", 42); });
  EXPECT_THAT(Raised(), IsRaised("UnsupportedOperationException", "caf\xC3\xA9", 42));
}

TEST_F(Exceptions, AClassTheHostDoesNotKnowFallsBackToRuntimeException) {
  CallPluginCode([&] { RaiseHostException("NoSuchException", "x"); });
  EXPECT_THAT(Raised(), IsRaised("RuntimeException", "x", 0));
}

TEST_F(Exceptions, ParameterOutOfRangeRaisesOutOfBounds) {
  CallPluginCode([&] { ParameterOutOfRange(25, 0, 20, "index", "setPageRange"); });
  EXPECT_THAT(Raised(), IsRaised("OutOfBoundsException",
                                 "The parameter index to method setPageRange is too big. Range is 0 to 19, but value is 25.",
                                 0));
  EXPECT_EQ(Host().AllocationSizes().back(), 5u + 12u + 200u);
  // The message buffer is sized for the names: a long method name is not cut.
  const std::string longName(3000, 'm');
  CallPluginCode([&] { ParameterOutOfRange(1, 2, 3, "p", longName.c_str()); });
  EXPECT_THAT(Raised(), IsRaised("OutOfBoundsException",
                                 "The parameter p to method " + longName + " is too small. Range is 2 to 2, but value is 1.",
                                 0));
  EXPECT_EQ(Host().AllocationSizes().back(), 1u + 3000u + 200u);
  // Without names: the parameter reads as "?", which the buffer counts.
  CallPluginCode([&] { ParameterOutOfRange(20, 0, 20, nullptr, nullptr); });
  EXPECT_THAT(Raised(), IsRaised("OutOfBoundsException",
                                 "The parameter ?  is too big. Range is 0 to 19, but value is 20.", 0));
  EXPECT_EQ(Host().AllocationSizes().back(), 1u + 0u + 200u);
  EXPECT_EQ(Host().LiveBlocks(), 0u);
}

TEST_F(Exceptions, WhenNotEvenRuntimeExceptionCanBeMadeNothingIsRaised) {
  // A host without the class: its name is taken away.
  Host().Classes().Find("RuntimeException")->name = "RemovedRuntimeException";
  CallPluginCode([&] { RaiseHostException("NoSuchException", "x"); });
  CallPluginCode([&] { RaiseHostException("RuntimeException", "y"); });
  EXPECT_THAT(Host().Exceptions().Take(), IsEmpty());
  EXPECT_EQ(Host().CallCount("PluginNewInstance"), 4) << "the class named, then RuntimeException";
  // The fixture fails the test when the message strings were not dropped.
}

}  // namespace
