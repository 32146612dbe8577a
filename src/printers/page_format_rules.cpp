#include "printers/page_format_rules.h"

namespace {
// Two's-complement wrap-around without signed overflow.
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
}  // namespace

void SetFormAreaField(FormArea& area, FormAreaField field, int32_t v) {
  const bool horizontal = field == FormAreaField::Left || field == FormAreaField::Width || field == FormAreaField::Right;
  int32_t& origin = horizontal ? area.left : area.top;
  int32_t& size = horizontal ? area.width : area.height;
  int32_t& end = horizontal ? area.right : area.bottom;
  switch (field) {
    case FormAreaField::Left:
    case FormAreaField::Top:
      origin = v;
      end = Add(v, size);
      break;
    case FormAreaField::Width:
    case FormAreaField::Height:
      size = v;
      end = Add(origin, v);
      break;
    case FormAreaField::Right:
    case FormAreaField::Bottom:
      end = v;
      size = Sub(v, origin);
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
