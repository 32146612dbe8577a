// The printer's attribute bits in words, as a program shows them to its user.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <utility>

#include "demo_context.h"

namespace {

using Words = std::initializer_list<std::pair<DWORD, const char*>>;

// Bits without a word stay visible as a number.
std::string InWords(HostInteger value, Words words, const char* none) {
  // Each named bit is cleared here once its word is written, so what is left after the loop has no
  // word.
  DWORD left = static_cast<DWORD>(value);
  std::string out;
  // The words come in the order of the table, not of the bits: queued and local together (&h41)
  // give "queued, local".
  for (const auto& [bit, word] : words)
    if (left & bit) {
      out += (out.empty() ? "" : ", ") + std::string(word);
      left &= ~bit;
    }
  if (left) {
    // The longest text is "&h", eight hex digits and the closing zero, 11 characters in all,
    // because left has 32 bits.
    char rest[16];
    std::snprintf(rest, sizeof rest, "&h%lX", static_cast<unsigned long>(left));
    out += (out.empty() ? "" : ", ") + std::string(rest);
  }
  // Empty means that no bit was set at all, since an unnamed bit has already been written as a
  // number.
  return out.empty() ? none : out;
}

}  // namespace

std::string PrinterAttributeWords(HostInteger attributes) {
  return InWords(attributes,
                 {{PRINTER_ATTRIBUTE_QUEUED, "queued"}, {PRINTER_ATTRIBUTE_DIRECT, "direct"},
                  {PRINTER_ATTRIBUTE_DEFAULT, "default"}, {PRINTER_ATTRIBUTE_SHARED, "shared"},
                  {PRINTER_ATTRIBUTE_NETWORK, "network"}, {PRINTER_ATTRIBUTE_HIDDEN, "hidden"},
                  {PRINTER_ATTRIBUTE_LOCAL, "local"}, {PRINTER_ATTRIBUTE_ENABLE_DEVQ, "checks jobs"},
                  {PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS, "keeps printed jobs"},
                  {PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST, "complete jobs first"},
                  {PRINTER_ATTRIBUTE_WORK_OFFLINE, "offline"}, {PRINTER_ATTRIBUTE_ENABLE_BIDI, "bidirectional"},
                  {PRINTER_ATTRIBUTE_RAW_ONLY, "raw only"}, {PRINTER_ATTRIBUTE_PUBLISHED, "published"}},
                 "none");
}
