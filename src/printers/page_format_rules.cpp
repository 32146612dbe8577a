#include "printers/page_format_rules.h"

namespace {
// Two's-complement wrap-around without signed overflow.
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
}  // namespace

void SetFormAreaField(FormArea& area, FormAreaField field, int32_t v) {
  const bool horizontal = field == FormAreaField::Left || field == FormAreaField::Width || field == FormAreaField::Right;
  // Every field holds a 32-bit value: the setters store nothing else.
  HostInteger& origin = horizontal ? area.left : area.top;
  HostInteger& size = horizontal ? area.width : area.height;
  HostInteger& end = horizontal ? area.right : area.bottom;
  switch (field) {
    case FormAreaField::Left:
    case FormAreaField::Top:
      origin = v;
      end = Add(v, static_cast<int32_t>(size));
      break;
    case FormAreaField::Width:
    case FormAreaField::Height:
      size = v;
      end = Add(static_cast<int32_t>(origin), v);
      break;
    case FormAreaField::Right:
    case FormAreaField::Bottom:
      end = v;
      size = Sub(v, static_cast<int32_t>(origin));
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
