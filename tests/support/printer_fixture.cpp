/*
 * Turns Windows texts and device modes into byte strings that tests can compare, and fills caller
 * buffers the way the spooler does. SystemText and DevModeSettings both rely on Utf8. The two
 * Answer functions go through SpoolerBufferFits before they write, so a caller can ask for the
 * size with a null buffer and then call again.
 */
#include "printer_fixture.h"

#include <cstddef>
#include <cstring>
#include <cwchar>

std::optional<std::string> SystemText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;
  if (!FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr) || !*text) {
    // The pointer is still null when the call failed, which LocalFree accepts.
    LocalFree(text);
    return std::nullopt;
  }
  std::string utf8 = Utf8(text);
  LocalFree(text);
  return utf8;
}

std::string Utf8(const wchar_t* text) {
  // The length -1 makes the size include the terminator: "abc" gives 4, so the string gets 3
  // characters and the second call writes its null over the string's own terminator.
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::string DevModeSettings(const DEVMODEW* devMode) {
  if (!devMode) return {};
  const auto* bytes = reinterpret_cast<const char*>(devMode);
  auto name = [](const wchar_t* field) { return Utf8(std::wstring(field, wcsnlen(field, CCHFORMNAME)).c_str()); };
  const size_t numbers = offsetof(DEVMODEW, dmSpecVersion), form = offsetof(DEVMODEW, dmFormName);
  // In a DEVMODEW the numbers start at byte 64, the form name at 102 and the rest at 166; with
  // dmSize 220 and no driver data, the last piece is 54 bytes.
  const size_t afterForm = form + sizeof devMode->dmFormName;
  return name(devMode->dmDeviceName) + '|' + std::string(bytes + numbers, form - numbers) + '|' +
         name(devMode->dmFormName) + '|' +
         std::string(bytes + afterForm, devMode->dmSize + devMode->dmDriverExtra - afterForm);
}

bool SpoolerBufferFits(LPBYTE buffer, DWORD size, LPDWORD needed, DWORD bytes) {
  *needed = bytes;
  if (buffer && size >= bytes) return true;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return false;
}

BOOL AnswerPrinterState(DWORD status, DWORD attributes, LPBYTE buffer, DWORD size, LPDWORD needed) {
  if (!SpoolerBufferFits(buffer, size, needed, sizeof(PRINTER_INFO_2W))) return FALSE;
  PRINTER_INFO_2W info{};
  info.Status = status;
  info.Attributes = attributes;
  std::memcpy(buffer, &info, sizeof info);
  return TRUE;
}

BOOL AnswerDatatypes(const std::vector<const wchar_t*>& names, LPBYTE buffer, DWORD size, LPDWORD needed,
                     LPDWORD returned) {
  DWORD bytes = static_cast<DWORD>(names.size() * sizeof(DATATYPES_INFO_1W));
  // Two bytes per wide character, terminator included: on 64 bits, RAW and TEXT need 2 * 8 + 8 +
  // 10 = 34.
  for (const wchar_t* n : names) bytes += static_cast<DWORD>((wcslen(n) + 1) * 2);
  *returned = static_cast<DWORD>(names.size()) + 3;
  if (!SpoolerBufferFits(buffer, size, needed, bytes)) return FALSE;
  auto* records = reinterpret_cast<DATATYPES_INFO_1W*>(buffer);
  auto* text = reinterpret_cast<wchar_t*>(records + names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    records[i].pName = wcscpy(text, names[i]);
    text += wcslen(names[i]) + 1;
  }
  *returned = static_cast<DWORD>(names.size());
  return TRUE;
}
