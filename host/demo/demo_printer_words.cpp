// The printer's status and attribute bits in words, as a program shows them to its user.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <utility>

#include "demo_context.h"

namespace {

using Words = std::initializer_list<std::pair<DWORD, const char*>>;

// Bits without a word stay visible as a number.
std::string InWords(HostInteger value, Words words, const char* none) {
  DWORD left = static_cast<DWORD>(value);
  std::string out;
  for (const auto& [bit, word] : words)
    if (left & bit) {
      out += (out.empty() ? "" : ", ") + std::string(word);
      left &= ~bit;
    }
  if (left) {
    char rest[16];
    std::snprintf(rest, sizeof rest, "&h%lX", static_cast<unsigned long>(left));
    out += (out.empty() ? "" : ", ") + std::string(rest);
  }
  return out.empty() ? none : out;
}

}  // namespace

std::string PrinterStatusWords(HostInteger status) {
  return InWords(status,
                 {{PRINTER_STATUS_PAUSED, "paused"}, {PRINTER_STATUS_ERROR, "error"},
                  {PRINTER_STATUS_PENDING_DELETION, "being deleted"}, {PRINTER_STATUS_PAPER_JAM, "paper jam"},
                  {PRINTER_STATUS_PAPER_OUT, "paper out"}, {PRINTER_STATUS_MANUAL_FEED, "manual feed"},
                  {PRINTER_STATUS_PAPER_PROBLEM, "paper problem"}, {PRINTER_STATUS_OFFLINE, "offline"},
                  {PRINTER_STATUS_IO_ACTIVE, "busy with I/O"}, {PRINTER_STATUS_BUSY, "busy"},
                  {PRINTER_STATUS_PRINTING, "printing"}, {PRINTER_STATUS_OUTPUT_BIN_FULL, "output bin full"},
                  {PRINTER_STATUS_NOT_AVAILABLE, "not available"}, {PRINTER_STATUS_WAITING, "waiting"},
                  {PRINTER_STATUS_PROCESSING, "processing"}, {PRINTER_STATUS_INITIALIZING, "initialising"},
                  {PRINTER_STATUS_WARMING_UP, "warming up"}, {PRINTER_STATUS_TONER_LOW, "toner low"},
                  {PRINTER_STATUS_NO_TONER, "no toner"}, {PRINTER_STATUS_PAGE_PUNT, "page too complex"},
                  {PRINTER_STATUS_USER_INTERVENTION, "needs the user"}, {PRINTER_STATUS_OUT_OF_MEMORY, "out of memory"},
                  {PRINTER_STATUS_DOOR_OPEN, "door open"}, {PRINTER_STATUS_SERVER_UNKNOWN, "server unknown"},
                  {PRINTER_STATUS_POWER_SAVE, "power save"}},
                 "ready");
}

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
