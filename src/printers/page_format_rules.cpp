#include "printers/page_format_rules.h"

namespace {
// Two's-complement wrap-around without signed overflow.
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
}  // namespace

void SetFormAreaField(FormArea& area, FormAreaField field, int32_t v) {
  switch (field) {
    case FormAreaField::Left:
      area.left = v;
      area.right = Add(v, area.width);
      break;
    case FormAreaField::Top:
      area.top = v;
      area.bottom = Add(v, area.height);
      break;
    case FormAreaField::Width:
      area.width = v;
      area.right = Add(area.left, v);
      break;
    case FormAreaField::Height:
      area.height = v;
      area.bottom = Add(area.top, v);
      break;
    case FormAreaField::Right:
      area.right = v;
      area.width = Sub(v, area.left);
      break;
    case FormAreaField::Bottom:
      area.bottom = v;
      area.height = Sub(v, area.top);
      break;
  }
}

FormStringsCleared ClearedFormStrings(int32_t stringType, FormCall call) {
  switch (stringType) {
    case kStringNone:
      return {true, true, true, true};
    case kStringMuiDll:
      return {true, true, false, false};
    case kStringLangPair:
      // A new form is named by its language pair alone; a change sends the object's values.
      if (call == FormCall::Add) return {false, false, true, true};
      return {};
    default:
      return {};
  }
}
