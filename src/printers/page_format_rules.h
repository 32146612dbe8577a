// Paper form arithmetic and the string-type rules of form records. Free of windows.h.
#pragma once

#include <cstdint>

#include "runtime/host_types.h"

// The printable area as a form object keeps it: edges and size side by side.
// Each is an Integer the host reads itself, holding a 32-bit LONG of the record.
struct FormArea {
  HostInteger left;
  HostInteger top;
  HostInteger width;
  HostInteger height;
  HostInteger right;
  HostInteger bottom;
};

enum class FormAreaField { Left, Top, Width, Height, Right, Bottom };

// Stores v in one field and keeps width = right - left and height = bottom - top
// (32-bit wrap-around): an edge of the origin moves the area, a size or far edge resizes it.
void SetFormAreaField(FormArea& area, FormAreaField field, int32_t v);

// The string types of a level-2 form record.
inline constexpr int32_t kStringNone = 1;
inline constexpr int32_t kStringMuiDll = 2;
inline constexpr int32_t kStringLangPair = 4;

enum class FormCall { Add, Set };

// The display-name fields of a level-2 record that a call sends as null or 0.
struct FormStringsCleared {
  bool displayName;
  bool langId;
  bool muiDll;
  bool resourceId;
  bool operator==(const FormStringsCleared&) const = default;
};

FormStringsCleared ClearedFormStrings(int32_t stringType, FormCall call);
