#include "bridge/host_objects.h"

#include "runtime/debug_log.h"
#include "runtime/host_functions.h"
#include "runtime/plugin_state.h"

namespace {

constexpr const char kDateWithOffset[] =
    "Constructor(Year as Integer, Month as Integer, Day as Integer, Hour as Integer, Minute as Integer, "
    "Second as Integer, GMTOffset as Double)";
constexpr const char kDateSixFields[] =
    "Constructor(Year as Integer, Month as Integer, Day as Integer, hour as Integer, minute as Integer, "
    "second as Integer)";

// The host's Date constructors take Integers: 64-bit on x86-64.
using DateWithOffset = void (*)(HostObject, HostInteger, HostInteger, HostInteger, HostInteger, HostInteger,
                                HostInteger, double);
using DateSixFields = void (*)(HostObject, HostInteger, HostInteger, HostInteger, HostInteger, HostInteger,
                               HostInteger);

// The "Handle" Integer holds the whole handle; on x86 its 32 bits are taken unsigned.
void* HandleProperty(HostObject object) {
  HostInteger handle = 0;
  if (!REALGetPropValueInteger(object, "Handle", &handle)) return nullptr;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
}

}  // namespace

HostObject NewDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  if (DebugEnabled) DebugLogInts("NewDate", year, month, day, hour, minute, second);
  HostObject date = PluginNewInstance("Date");
  if (!date) return nullptr;

  // The log names the two constructors "f1" and "f2", in the order they are asked for.
  void* withOffset = REALLoadObjectMethod(date, kDateWithOffset);
  if (DebugEnabled) DebugLogPointers("f1", withOffset);
  if (withOffset) {
    reinterpret_cast<DateWithOffset>(withOffset)(date, year, month, day, hour, minute, second, -10000.0);
    return date;
  }
  void* sixFields = REALLoadObjectMethod(date, kDateSixFields);
  if (DebugEnabled) DebugLogPointers("f2", sixFields);
  if (sixFields) {
    reinterpret_cast<DateSixFields>(sixFields)(date, year, month, day, hour, minute, second);
    return date;
  }
  if (DebugEnabled) DebugLogMessage("Date Constructor 3 missing!?");
  // Day first: a day that the month does not have must not stop the month from being set.
  REALSetPropValueInteger(date, "Day", 3);
  const struct {
    const char* name;
    HostInteger value;
  } fields[] = {{"Year", year}, {"Month", month}, {"Day", day}, {"Hour", hour}, {"Minute", minute}, {"Second", second}};
  for (const auto& field : fields) REALSetPropValueInteger(date, field.name, field.value);
  return date;
}

void* HandleOfWindow(HostObject window) { return HandleProperty(window); }

void* HandleOfControl(HostObject control) { return HandleProperty(control); }

bool ObjectIsA(HostObject object, const char* className) {
  if (!object) return false;
  HostClassRef type = pluginObjectType(className);
  return type && RuntimeObjectIsa(object, type);
}
