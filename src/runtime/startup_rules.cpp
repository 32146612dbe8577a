#include "runtime/startup_rules.h"

#include <initializer_list>

int32_t SdkLevelForHostVersion(double hostVersion) {
  if (hostVersion >= 2013.04) return 13;
  if (hostVersion >= 2013.03) return 12;
  if (hostVersion >= 2013.0) return 11;
  if (hostVersion >= 2012.0) return 10;
  return 9;
}

namespace {

bool EqualsIgnoringAsciiCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

}  // namespace

bool IsDebugSwitchOn(const char* value) {
  if (!value) return false;
  for (const char* on : {"1", "true", "yes"})
    if (EqualsIgnoringAsciiCase(value, on)) return true;
  return false;
}
