// Dates, window handles and class tests.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "bridge/host_objects.h"
#include "support/bridge_test.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;
using ::testing::StartsWith;

namespace {

class HostObjects : public BridgeTest {};

using FieldSets = std::vector<std::pair<std::string, HostInteger>>;

// One host set-up and what NewDate leaves behind on it. The log lines are given by their
// beginnings only, because the text after "f1 " or "f2 " is not compared.
struct DateCase {
  DateConstructors constructors;
  std::optional<double> gmtOffset;  // of the constructor called; none: the six-field one
  // False where the date reaches the object through property sets, so that the host records no
  // construction.
  bool constructed;
  FieldSets sets;  // REALSetPropValueInteger calls, in order
  std::vector<std::string> lineStarts;
};

TEST_F(HostObjects, NewDateOnEachConstructorRoute) {
  // The log shows how far the search goes: "f1 " alone when the first constructor is there, "f2 "
  // as well when only the second is, and a third line when neither is and the fields are set one
  // by one. On that route the day first becomes 3, a day every month has, and 29 only after year
  // and month, so no step passes through a date that does not exist.
  const DateCase cases[] = {
      {DateConstructors::WithGMTOffset, -10000.0, true, {}, {"NewDate 2024, 2, 29, 13, 5, 9", "f1 "}},
      {DateConstructors::SixFields, std::nullopt, true, {}, {"NewDate 2024, 2, 29, 13, 5, 9", "f1 ", "f2 "}},
      {DateConstructors::None, std::nullopt, false,
       {{"Day", 3}, {"Year", 2024}, {"Month", 2}, {"Day", 29}, {"Hour", 13}, {"Minute", 5}, {"Second", 9}},
       {"NewDate 2024, 2, 29, 13, 5, 9", "f1 ", "f2 ", "Date Constructor 3 missing!?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.constructors));
    Attach({.dateConstructors = c.constructors});
    HostObject date = NewDate(2024, 2, 29, 13, 5, 9);
    ASSERT_NE(date, nullptr);
    auto* live = Host().Values().LiveObject(date, "test");
    EXPECT_EQ(live->cls->name, "Date");
    const auto& constructions = Host().Builtins().DateConstructions();
    if (c.constructed) {
      // Stops the case here if the count is wrong, since the next lines index the first entry.
      ASSERT_EQ(constructions.size(), 1u);
      EXPECT_THAT(constructions[0].fields, ElementsAre(2024, 2, 29, 13, 5, 9));
      EXPECT_EQ(constructions[0].gmtOffset, c.gmtOffset);
    } else {
      EXPECT_THAT(constructions, IsEmpty());
    }
    // The whole sequence is compared, so the order counts and so does the second set of Day.
    EXPECT_EQ(live->integerSets, c.sets);
    // The fields end up the same on each route; without a constructor this shows that 29 has
    // replaced the interim 3.
    for (const auto& [field, value] :
         FieldSets{{"Year", 2024}, {"Month", 2}, {"Day", 29}, {"Hour", 13}, {"Minute", 5}, {"Second", 9}})
      EXPECT_EQ(live->integers[field], value) << field;
    auto lines = Lines();
    // Both lists are indexed together below, so unequal lengths must end the test first.
    ASSERT_EQ(lines.size(), c.lineStarts.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_THAT(lines[i], StartsWith(c.lineStarts[i]));
    Drop(date);
  }
}

TEST_F(HostObjects, HandlesOfRealWindowsAndControls) {
  for (const char* className : {"Window", "DesktopWindow", "Control", "DesktopControl"}) {
    SCOPED_TRACE(className);
    HostObject object = Host().Builtins().NewWindowObject(className);
    const bool control = std::string(className).find("Control") != std::string::npos;
    auto hwnd = static_cast<HWND>(control ? HandleOfControl(object) : HandleOfWindow(object));
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(IsWindow(hwnd));
    // A control is a child window and has a parent; the windows made here have none.
    EXPECT_EQ(GetParent(hwnd) != nullptr, control);
    // Either function reads the handle of either kind of object.
    EXPECT_EQ(HandleOfWindow(object), HandleOfControl(object));
    Drop(object);
  }
  HostObject picture = Host().Values().NewObject("Picture");
  EXPECT_EQ(HandleOfWindow(picture), nullptr) << "no Handle property to read";
  EXPECT_EQ(HandleOfControl(picture), nullptr);
  Drop(picture);
}

struct IsACase {
  const char* objectClass;
  const char* className;
  bool expected;
};

TEST_F(HostObjects, ObjectIsA) {
  // A subclass counts as its base class but not the other way round, and an unknown class name
  // gives false rather than a failure.
  const IsACase cases[] = {
      {"Window", "Window", true},
      {"DesktopWindow", "Window", false},
      {"DesktopWindow", "DesktopWindow", true},
      {"OutOfBoundsException", "RuntimeException", true},
      {"RuntimeException", "OutOfBoundsException", false},
      {"Window", "NoSuchClass", false},
  };
  for (const auto& c : cases) {
    HostObject object = Host().Values().NewObject(c.objectClass);
    EXPECT_EQ(ObjectIsA(object, c.className), c.expected) << c.objectClass << " is a " << c.className;
    Drop(object);
  }
  EXPECT_FALSE(ObjectIsA(nullptr, "Window"));
}

}  // namespace
