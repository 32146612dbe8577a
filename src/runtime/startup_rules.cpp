/*
 * Turns a version number and a switch text into start-up decisions by fixed comparisons.
 */
#include "runtime/startup_rules.h"

#include <initializer_list>

#include "runtime/ascii_text.h"

int32_t SdkLevelForHostVersion(double hostVersion) {
  // Highest threshold first, since the first match returns: 2013.035 gives 12, not 11.
  if (hostVersion >= 2013.04) return 13;
  if (hostVersion >= 2013.03) return 12;
  if (hostVersion >= 2013.0) return 11;
  if (hostVersion >= 2012.0) return 10;
  return 9;
}

bool IsDebugSwitchOn(const char* value) {
  if (!value) return false;
  for (const char* on : {"1", "true", "yes"})
    if (EqualsIgnoringAsciiCase(value, on)) return true;
  return false;
}
