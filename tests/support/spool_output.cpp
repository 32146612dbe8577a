#include "support/spool_output.h"

#include <cstdio>
#include <cstdlib>

namespace spool_output {

namespace {
std::string Env(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

std::wstring Widen(const std::string& text) {
  return std::wstring(text.begin(), text.end());  // paths and names here are ASCII
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool TimeLeft(DWORD start, DWORD timeoutMs) { return GetTickCount() - start < timeoutMs; }

// The text of a PDF as pdftotext reads it, run as a Unix program; "" on failure.
std::string PdfText(const std::string& unixPdfPath, DWORD start, DWORD timeoutMs) {
  // Wine starts a Unix program but gives no handle to wait on: the result appears under its
  // final name only once pdftotext is done, empty when it could not read the PDF (one that
  // cups-pdf is still writing), so that a failed read costs no more than one run.
  const std::string out = "/tmp/" + UniqueName("zrq-pdftext") + ".txt";
  std::wstring command = L"Z:\\bin\\sh -c \"pdftotext '" + Widen(unixPdfPath) + L"' '" + Widen(out) +
                         L".part' 2>/dev/null || : >'" + Widen(out) + L".part'; mv '" + Widen(out) + L".part' '" +
                         Widen(out) + L"'\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return "";
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::string text;
  const std::wstring result = FromUnix(out);
  for (; TimeLeft(start, timeoutMs); Sleep(100))
    if (Exists(result) && ReadFile(result, text)) break;
  DeleteFileW(result.c_str());
  return text;
}
}  // namespace

std::wstring FromUnix(const std::string& unixPath) {
  std::wstring path = L"Z:" + Widen(unixPath);
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::string CaptureFolder() { return Env("ZRQ_CAPTURE_DIR", "/var/spool/rawcapture"); }
std::string PdfFolder() { return Env("ZRQ_PDF_DIR", "/root/PDF"); }
std::string OfficeCaptureFolder() { return Env("ZRQ_OFFICE_CAPTURE_DIR", "/var/spool/rawcapture-office"); }

std::set<std::wstring> Names(const std::string& unixFolder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((FromUnix(unixFolder) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (found.cFileName[0] != L'.') names.insert(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool ReadFile(const std::wstring& path, std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) != 0;
  bytes.assign(ok ? static_cast<size_t>(size.QuadPart) : 0, '\0');
  DWORD read = 0;
  if (ok && !bytes.empty()) ok = ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
  CloseHandle(file);
  return ok;
}

bool WaitForCapture(const std::set<std::wstring>& before, const std::string& bytes, DWORD timeoutMs) {
  std::set<std::wstring> looked;  // captures of other jobs, already compared
  const std::string folder = CaptureFolder();
  for (DWORD start = GetTickCount(); TimeLeft(start, timeoutMs); Sleep(100)) {
    for (const auto& name : Names(folder)) {
      if (before.count(name) || looked.count(name)) continue;
      looked.insert(name);
      std::string content;
      const std::wstring path = FromUnix(folder + "/") + name;
      if (ReadFile(path, content) && content == bytes) {
        DeleteFileW(path.c_str());
        return true;
      }
    }
  }
  return false;
}

bool WaitForCaptureWith(const std::string& folder, const std::set<std::wstring>& before, const std::string& text,
                        std::string& bytes, DWORD timeoutMs) {
  std::set<std::wstring> looked;  // captures of other jobs, already read
  for (DWORD start = GetTickCount(); TimeLeft(start, timeoutMs); Sleep(100)) {
    for (const auto& name : Names(folder)) {
      if (before.count(name) || looked.count(name)) continue;
      looked.insert(name);
      const std::wstring path = FromUnix(folder + "/") + name;
      if (ReadFile(path, bytes) && bytes.find(text) != std::string::npos) {
        DeleteFileW(path.c_str());
        return true;
      }
    }
  }
  bytes.clear();
  return false;
}

bool WaitForPdfText(const std::set<std::wstring>& before, const std::string& text, DWORD timeoutMs) {
  std::set<std::wstring> looked;  // PDFs of other jobs, read in full
  const std::string folder = PdfFolder();
  for (DWORD start = GetTickCount(); TimeLeft(start, timeoutMs); Sleep(200)) {
    for (const auto& name : Names(folder)) {
      if (before.count(name) || looked.count(name)) continue;
      // cups-pdf writes the file in place: one read too early gives no text, so read again.
      const std::string pdf = folder + "/" + std::string(name.begin(), name.end());
      const std::string content = PdfText(pdf, start, timeoutMs);
      if (content.find(text) != std::string::npos) {
        DeleteFileW(FromUnix(pdf).c_str());
        return true;
      }
      if (!content.empty()) looked.insert(name);
    }
  }
  return false;
}

std::string UniqueName(const char* prefix) {
  static int counter = 0;
  char name[96];
  std::snprintf(name, sizeof name, "%s-%lu-%lu-%d", prefix, GetCurrentProcessId(), GetTickCount(), ++counter);
  return name;
}

}  // namespace spool_output
